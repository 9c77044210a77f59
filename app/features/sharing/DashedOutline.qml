// A dashed rounded outline (2 wide, dashes twice as long as their gaps),
// drawn as geometry so no texture is kept.
import QtQuick
import QtQuick.Shapes

Shape {
    id: outline

    property real radius: 16
    property color color: "white"
    readonly property real r: radius
    readonly property real w: width - 1
    readonly property real h: height - 1

    ShapePath {
        strokeWidth: 2
        strokeColor: outline.color
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 2]
        startX: outline.r + 1
        startY: 1
        PathLine { x: outline.w - outline.r; y: 1 }
        PathArc { x: outline.w; y: outline.r + 1; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: outline.w; y: outline.h - outline.r }
        PathArc { x: outline.w - outline.r; y: outline.h; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: outline.r + 1; y: outline.h }
        PathArc { x: 1; y: outline.h - outline.r; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: 1; y: outline.r + 1 }
        PathArc { x: outline.r + 1; y: 1; radiusX: outline.r; radiusY: outline.r }
    }
}
