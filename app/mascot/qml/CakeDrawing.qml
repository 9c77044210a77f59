// The seven-day cake: two tiers with icing and one candle, drawn by code
// in a box as wide as it is given (height 0.8 × width).
import QtQuick
import QtQuick.Shapes
import Travik.UI

Item {
    id: cake
    implicitHeight: width * 0.8
    readonly property real w: width
    readonly property real h: height
    readonly property color ink: "#1c1a33"

    Rectangle { x: cake.w * 0.47; y: 0; width: cake.w * 0.06; height: cake.h * 0.28; radius: width / 3
                color: "#f4b8c8"; border.color: cake.ink; border.width: 1 }
    Rectangle { x: cake.w * 0.2; y: cake.h * 0.26; width: cake.w * 0.6; height: cake.h * 0.3; radius: TravikRadius.xs
                color: "#fde68a"; border.color: cake.ink; border.width: 1.5 }
    Rectangle { x: cake.w * 0.04; y: cake.h * 0.54; width: cake.w * 0.92; height: cake.h * 0.44; radius: 5
                color: "#f9a8d4"; border.color: cake.ink; border.width: 1.5 }
    Shape {
        anchors.fill: parent
        ShapePath {
            fillColor: "white"; strokeColor: cake.ink; strokeWidth: 1
            startX: cake.w * 0.04; startY: cake.h * 0.6
            PathQuad { controlX: cake.w * 0.14; controlY: cake.h * 0.74; x: cake.w * 0.27; y: cake.h * 0.62 }
            PathQuad { controlX: cake.w * 0.38; controlY: cake.h * 0.76; x: cake.w * 0.5; y: cake.h * 0.62 }
            PathQuad { controlX: cake.w * 0.62; controlY: cake.h * 0.76; x: cake.w * 0.73; y: cake.h * 0.62 }
            PathQuad { controlX: cake.w * 0.86; controlY: cake.h * 0.74; x: cake.w * 0.96; y: cake.h * 0.6 }
            PathLine { x: cake.w * 0.96; y: cake.h * 0.56 }
            PathLine { x: cake.w * 0.04; y: cake.h * 0.56 }
            PathLine { x: cake.w * 0.04; y: cake.h * 0.6 }
        }
    }
}
