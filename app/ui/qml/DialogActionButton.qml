import QtQuick
import Travik.UI

// One full-width button of a dialog or prompt, drawn by its role:
// "primary" (accent fill, black bold label), "destructive" (deep red fill,
// white bold label) or "cancel" (no fill, secondary text). Labels are plain.
PrimaryCtaButton {
    id: root
    property string role: "primary"
    readonly property bool filled: role === "primary" || role === "destructive"
    readonly property color fill: role === "destructive" ? TravikColor.destructiveDeep : TravikColor.accent

    objectName: "dialogAction_" + text
    pressedScale: filled ? 0.96 : 0.92
    hapticStyle: filled ? "medium" : "light"
    topPadding: 14
    bottomPadding: 14
    leftPadding: TravikSpacing.md
    rightPadding: TravikSpacing.md

    background: GradientFill {
        visible: root.filled
        radius: 16
        colors: [root.fill, Qt.rgba(root.fill.r, root.fill.g, root.fill.b, root.role === "destructive" ? 0.82 : 0.8)]
    }
    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: TravikFont.body.family
        font.pixelSize: TravikFont.body.pixelSize
        font.bold: root.filled
        color: root.role === "primary" ? "black" : root.role === "destructive" ? "white" : TravikColor.textSecondary
    }
}
