import QtQuick
import Travik.UI
import Travik.Features.Social

// A disc in a colour chosen from the handle, with the handle's first letter.
// Small: its outline grows stronger with the shared streak. Large: a ring
// for a streak of a day or more, whose colour runs through the hues every
// 6 s from 7 days on, and the whole avatar breathes (1.0 to 1.04, 1.4 s each
// way) from 30 days on; neither moves with reduce motion.
//   handle: shown as plain text ("?" when empty)
//   friendStreak: days; 0 or less for none
//   large: the profile's 72-point disc in a 76-point frame; otherwise 36
Item {
    id: root
    property string handle: ""
    property int friendStreak: 0
    property bool large: false
    readonly property color tint: TravikColor[SocialLook.avatarColourRole(handle)]
    readonly property real disc: large ? 72 : 36
    readonly property int streak: Math.max(0, friendStreak)
    readonly property real outlineOpacity: large ? 0.3
        : streak >= 30 ? 0.85 : streak >= 7 ? 0.5 : streak >= 1 ? 0.25 : 0
    readonly property bool showsRing: large && streak >= 1
    readonly property real ringOpacity: streak >= 30 ? 1.0 : streak >= 7 ? 0.7 : 0.35
    readonly property bool hueCycling: large && streak >= 7 && !TravikAccessibility.reduceMotion
    readonly property bool pulsing: large && streak >= 30 && !TravikAccessibility.reduceMotion
    // The part of a full hue turn the ring has run through.
    property real hueTurn: 0

    implicitWidth: large ? 76 : 36
    implicitHeight: implicitWidth
    Accessible.ignored: true

    NumberAnimation on hueTurn {
        running: root.hueCycling && root.visible
        from: 0
        to: 1
        duration: 6000
        loops: Animation.Infinite
        onRunningChanged: if (!running) root.hueTurn = 0
    }
    SequentialAnimation on scale {
        running: root.pulsing && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 1.04; duration: TravikMotion.duration("breathe"); easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.04; to: 1; duration: TravikMotion.duration("breathe"); easing.type: Easing.InOutQuad }
        onRunningChanged: if (!running) root.scale = 1
    }

    Rectangle {
        anchors.centerIn: parent
        width: root.disc
        height: root.disc
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.handle === "" ? 0.12 : 0.28) }
            GradientStop { position: 1; color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.handle === "" ? 0.12 : 0.1) }
        }
        border.width: root.large ? 1 : 1.5
        border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.outlineOpacity)
    }
    Rectangle {
        objectName: "streakRing"
        anchors.centerIn: parent
        visible: root.showsRing
        width: 76
        height: 76
        radius: width / 2
        color: "transparent"
        border.width: 3
        border.color: {
            const hue = root.tint.hslHue < 0 ? 0 : root.tint.hslHue
            return Qt.hsla((hue + root.hueTurn) % 1, root.tint.hslSaturation, root.tint.hslLightness, root.ringOpacity)
        }
    }
    Text {
        anchors.centerIn: parent
        width: root.disc - 8
        horizontalAlignment: Text.AlignHCenter
        text: SocialLook.avatarInitial(root.handle)
        textFormat: Text.PlainText
        maximumLineCount: 1
        fontSizeMode: Text.HorizontalFit
        font.pixelSize: root.large ? 26 : TravikFont.footnote.pixelSize + 3
        minimumPixelSize: Math.round(font.pixelSize * 0.7)
        font.weight: Font.DemiBold
        color: root.handle === "" ? TravikColor.textTertiary : root.tint
    }
}
