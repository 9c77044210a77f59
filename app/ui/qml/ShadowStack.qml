import QtQuick
import Travik.UI

// Draws a shadow preset behind a rounded rectangle of the parent's size.
// Place it as the first child of the shadowed item (it fills the parent).
// Each layer is a stretched nine-patch image (see effects/shadow_image.h),
// so shadows look the same with and without GPU shaders.
Item {
    id: root
    property string preset: "subtle"
    property real radius: 20
    anchors.fill: parent
    z: -1

    function hexOf(c) {
        function two(v) { return ("0" + Math.round(v * 255).toString(16)).slice(-2) }
        return two(c.a) + two(c.r) + two(c.g) + two(c.b)
    }

    Repeater {
        model: TravikShadow.layers(root.preset)
        delegate: BorderImage {
            required property var modelData
            readonly property int edge: TravikShadows.border(modelData.radius, root.radius)
            readonly property int margin: TravikShadows.margin(modelData.radius)
            x: -margin
            y: modelData.y - margin
            width: root.width + 2 * margin
            height: root.height + 2 * margin
            visible: root.width > 0 && root.height > 0
            source: "image://travikshadow/" + modelData.radius + "/" + root.radius + "/" + root.hexOf(modelData.color)
            border { left: edge; right: edge; top: edge; bottom: edge }
            horizontalTileMode: BorderImage.Stretch
            verticalTileMode: BorderImage.Stretch
            smooth: true
            cache: true
        }
    }
}
