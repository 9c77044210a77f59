import QtQuick
import Travik.UI

// "Sign in with Apple" / "Sign in with Google": black title on white, 56 high.
PrimaryCTAButton {
    id: root
    property string hint: ""
    implicitHeight: 56
    Accessible.description: hint
    background: Rectangle {
        radius: TravikRadius.md
        color: "white"
        opacity: root.enabled ? (root.hovered ? 0.92 : 1) : TravikColor.disabledOpacity
    }
    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: TravikFont.bodySemibold
        color: "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
