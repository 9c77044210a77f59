import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI

// Tilts its content up to 5 degrees towards the pointer and lifts it.
Item {
    id: root
    property point hoverLocation: Qt.point(0, 0)
    default property alias content: holder.data
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool tilting: hover.hovered && !reduceMotion
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    HoverHandler {
        id: hover
        onPointChanged: if (hovered) root.hoverLocation = point.position
    }
    RectangularGlow {
        anchors.fill: parent
        y: hover.hovered ? 12 : 4
        glowRadius: hover.hovered ? 20 : 8
        cornerRadius: 20 + glowRadius
        color: hover.hovered ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.25)
                             : Qt.rgba(0, 0, 0, 0.2)
    }
    Item {
        id: holder
        anchors.fill: parent
        scale: root.tilting ? 1.03 : 1
        Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: "mascotTapSpring" } }
        transform: [
            Rotation {
                origin.x: holder.width / 2; origin.y: holder.height / 2
                axis { x: 1; y: 0; z: 0 }
                angle: root.tilting && root.height > 0 ? (0.5 - root.hoverLocation.y / root.height) * 10 : 0
            },
            Rotation {
                origin.x: holder.width / 2; origin.y: holder.height / 2
                axis { x: 0; y: 1; z: 0 }
                angle: root.tilting && root.width > 0 ? (root.hoverLocation.x / root.width - 0.5) * 10 : 0
            }
        ]
    }
}
