import QtQuick
import Travik.UI
import Qt5Compat.GraphicalEffects

// Draws a shadow preset behind a rounded rectangle of the parent's size.
// Place it as the first child of the shadowed item (it fills the parent).
Item {
    id: root
    property string preset: "subtle"
    property real radius: 20
    anchors.fill: parent
    z: -1

    Repeater {
        model: TravikShadow.layers(root.preset)
        delegate: RectangularGlow {
            required property var modelData
            x: 0
            y: modelData.y
            width: root.width
            height: root.height
            glowRadius: modelData.radius
            spread: 0
            cornerRadius: root.radius + modelData.radius
            color: modelData.color
        }
    }
}
