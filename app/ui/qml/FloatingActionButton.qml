import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI

// A 56-point violet circular button; announces "Quick Add". Its action is
// the clicked signal.
KeyboardButton {
    id: root
    property string systemImage: "plus"
    focusRingRadius: width / 2
    implicitWidth: 56
    implicitHeight: 56
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: "Quick Add"
    scale: hovered ? 1.1 : 1
    Behavior on scale { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "mascotTapSpring" } }

    background: Item {
        RectangularGlow {
            anchors.fill: parent
            y: 4
            glowRadius: 10
            cornerRadius: width / 2 + 10
            color: Qt.rgba(0x8b / 255, 0x7c / 255, 0xf6 / 255, 0.4)
        }
        RectangularGlow {
            anchors.fill: parent
            y: 2
            glowRadius: 4
            cornerRadius: width / 2 + 4
            color: Qt.rgba(0, 0, 0, 0.3)
        }
        GradientFill {
            anchors.fill: parent
            radius: width / 2
            colors: ["#8b7cf6", "#6366f1"]
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.15)
        }
    }
    contentItem: SymbolIcon { name: root.systemImage; size: 24; bold: true; color: "white" }
}
