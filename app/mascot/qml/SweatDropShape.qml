// A drop pointing up with a rounded bottom: a curve from the tip to the
// right side, the lower half circle of radius w / 2 about (w / 2, 0.65 h),
// and a curve back to the tip.
import QtQuick
import QtQuick.Shapes

Shape {
    id: root
    property color topColor: Qt.rgba(0.376, 0.647, 0.98, 0.95)
    property color bottomColor: Qt.rgba(0.231, 0.51, 0.965, 0.7)

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: 0; y1: 0; x2: 0; y2: root.height + root.width * 0.5
            GradientStop { position: 0; color: root.topColor }
            GradientStop { position: 1; color: root.bottomColor }
        }
        startX: root.width * 0.5; startY: 0
        PathQuad { controlX: root.width * 0.95; controlY: root.height * 0.25; x: root.width; y: root.height * 0.65 }
        PathArc {
            x: 0; y: root.height * 0.65
            radiusX: root.width * 0.5; radiusY: root.width * 0.5
            direction: PathArc.Clockwise
        }
        PathQuad { controlX: root.width * 0.05; controlY: root.height * 0.25; x: root.width * 0.5; y: 0 }
    }
}
