// A candle flame drawn by code, in four pictures: 1 a spark, 2 a flame, 3
// the flare at its largest, 4 the settled flame (height 1.4 × width).
import QtQuick
import QtQuick.Shapes

Shape {
    id: flame
    property int picture: 1
    readonly property real w: width
    readonly property real h: width * 1.4
    implicitHeight: h
    readonly property real lean: picture === 3 ? 0.12 : picture === 2 ? -0.06 : 0

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: 0; y1: flame.h; x2: 0; y2: 0
            GradientStop { position: 0; color: "#f97316" }
            GradientStop { position: 0.6; color: flame.picture === 3 ? "#ef4444" : "#fb923c" }
            GradientStop { position: 1; color: "#fde047" }
        }
        startX: flame.w * (0.5 + flame.lean); startY: 0
        PathQuad { controlX: flame.w * 1.05; controlY: flame.h * 0.55; x: flame.w * 0.5; y: flame.h }
        PathQuad { controlX: -flame.w * 0.05; controlY: flame.h * 0.55; x: flame.w * (0.5 + flame.lean); y: 0 }
    }
    ShapePath {
        strokeWidth: -1
        fillColor: "#fef9c3"
        startX: flame.w * 0.5; startY: flame.h * 0.45
        PathQuad { controlX: flame.w * 0.75; controlY: flame.h * 0.78; x: flame.w * 0.5; y: flame.h * 0.95 }
        PathQuad { controlX: flame.w * 0.25; controlY: flame.h * 0.78; x: flame.w * 0.5; y: flame.h * 0.45 }
    }
}
