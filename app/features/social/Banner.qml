import QtQuick
import QtQuick.Controls
import Travik.UI

// A message line over a friend sheet: a success tick or a warning sign,
// the text, and a dismiss button.
GlassPanel {
    id: root
    property string text: ""
    property bool success: false
    signal dismissed()

    tier: "light"
    visible: text !== ""
    height: visible ? Math.max(48, label.implicitHeight + 16) : 0
    Text {
        id: mark
        anchors.left: parent.left
        anchors.leftMargin: TravikSpacing.md
        anchors.verticalCenter: parent.verticalCenter
        text: root.success ? "\u2713" : "\u26A0"
        textFormat: Text.PlainText
        font: TravikFont.bodySemibold
        color: root.success ? TravikColor.success : TravikColor.warning
    }
    Text {
        id: label
        objectName: "bannerText"
        anchors {
            left: mark.right
            leftMargin: TravikSpacing.sm
            right: close.left
            rightMargin: TravikSpacing.sm
            verticalCenter: parent.verticalCenter
        }
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textSecondary
    }
    KeyboardButton {
        id: close
        objectName: "bannerDismiss"
        anchors.right: parent.right
        anchors.rightMargin: TravikSpacing.xs
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        Accessible.name: "Dismiss"
        onClicked: root.dismissed()
        contentItem: Text {
            text: "\u2715"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: TravikFont.captionBold
            color: TravikColor.textTertiary
        }
    }
}
