import QtQuick
import Travik.UI
import Travik.Features.Social

// A disc in a colour chosen from the handle, with the handle's first letter;
// its outline grows stronger with the shared streak.
//   handle: shown as plain text ("?" when empty)
//   friendStreak: days; 0 for none
//   large: the profile's 72-point disc; otherwise 36
Item {
    id: root
    property string handle: ""
    property int friendStreak: 0
    property bool large: false
    readonly property color tint: SocialLook.avatarColour(handle)
    readonly property real disc: large ? 72 : 36
    readonly property real ringOpacity: {
        const s = Math.max(0, friendStreak)
        if (large) return s >= 30 ? 1.0 : s >= 7 ? 0.7 : s >= 1 ? 0.35 : 0.3
        return s >= 30 ? 0.85 : s >= 7 ? 0.5 : s >= 3 ? 0.25 : 0
    }

    implicitWidth: large ? 76 : 36
    implicitHeight: implicitWidth
    Accessible.ignored: true

    Rectangle {
        anchors.centerIn: parent
        width: root.disc
        height: root.disc
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.55) }
            GradientStop { position: 1; color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.2) }
        }
        border.width: root.large ? 3 : 1.5
        border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.ringOpacity)
    }
    Text {
        anchors.centerIn: parent
        text: SocialLook.avatarInitial(root.handle)
        textFormat: Text.PlainText
        font.pixelSize: root.large ? 26 : 15
        font.weight: Font.Bold
        color: root.handle === "" ? "#b8c4d8" : TravikColor.textPrimary
    }
}
