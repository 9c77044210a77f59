// A closed ellipse for a Shape, centred at (cx, cy) with radii rx and ry.
import QtQuick
import QtQuick.Shapes

ShapePath {
    property real cx: 0
    property real cy: 0
    property real rx: 1
    property real ry: 1

    strokeWidth: -1
    startX: cx - rx
    startY: cy
    PathArc { x: cx + rx; y: cy; radiusX: rx; radiusY: ry; useLargeArc: true }
    PathArc { x: cx - rx; y: cy; radiusX: rx; radiusY: ry; useLargeArc: true }
}
