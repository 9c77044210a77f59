// The angry mascot's mark: an arrowhead pointing up with two legs below.
import QtQuick
import Travik.Mascot
import QtQuick.Shapes

Shape {
    id: root
    property color color: Qt.rgba(1, 0.42, 0.42, 0.85)
    readonly property var outline: MascotCatalog.angerPuffOutline()

    ShapePath {
        strokeWidth: -1
        fillColor: root.color
        startX: root.outline[0].x * root.width
        startY: root.outline[0].y * root.height
        PathPolyline {
            path: root.outline.map(p => Qt.point(p.x * root.width, p.y * root.height))
                              .concat([Qt.point(root.outline[0].x * root.width, root.outline[0].y * root.height)])
        }
    }
}
