// The crown of the proud mascot's emblem: a band with two tall points at
// 0.35 and 0.65 of its width, a lower middle point and two short side ones.
import QtQuick
import Travik.Mascot
import QtQuick.Shapes

Shape {
    id: root
    property color topColor: "#FFD700"
    property color bottomColor: "#fcc94d"
    property color strokeColor: Qt.rgba(1, 0.843, 0, 0.6)
    readonly property var outline: MascotCatalog.crownOutline()

    ShapePath {
        strokeColor: root.strokeColor
        strokeWidth: 1
        joinStyle: ShapePath.MiterJoin
        miterLimit: 10
        fillGradient: LinearGradient {
            x1: 0; y1: 0; x2: 0; y2: root.height
            GradientStop { position: 0; color: root.topColor }
            GradientStop { position: 1; color: root.bottomColor }
        }
        startX: root.outline[0].x * root.width
        startY: root.outline[0].y * root.height
        PathPolyline {
            path: root.outline.map(p => Qt.point(p.x * root.width, p.y * root.height))
                              .concat([Qt.point(root.outline[0].x * root.width, root.outline[0].y * root.height)])
        }
    }
}
