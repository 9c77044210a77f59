import QtQuick
import Travik.UI
import Travik.Mascot

// The tutor's round avatar: the mascot in a soft three-colour disc.
Item {
    id: root
    property string mood: "happy"
    property real size: 28

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0xA8 / 255, 0xC7 / 255, 0xE8 / 255, 0.15) }
            GradientStop { position: 0.5; color: Qt.rgba(0xC5 / 255, 0xB4 / 255, 0xE0 / 255, 0.15) }
            GradientStop { position: 1; color: Qt.rgba(0xF4 / 255, 0xB8 / 255, 0xC8 / 255, 0.15) }
        }
        border.width: 1
        border.color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.3)
        clip: true

        MascotGlyph {
            objectName: "avatarGlyph"
            anchors.centerIn: parent
            mood: root.mood
            size: root.size * 0.86
        }
    }
}
