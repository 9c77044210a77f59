// Keeps a field (or the tags) between rapid adds: a small capsule that
// reads "Pinned" in the accent while on and "Pin" while off.
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

KeyboardButton {
    id: button

    property bool pinned: false

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 22
    Accessible.name: pinned ? "Unpin" : "Pin"
    ToolTip.visible: hovered
    ToolTip.text: "Keep after save"

    background: Rectangle {
        radius: height / 2
        color: button.pinned ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.2)
                             : "transparent"
        border.width: 1
        border.color: button.pinned ? TravikColor.accent : TravikColor.surfaceStroke
    }
    contentItem: Text {
        id: label
        text: button.pinned ? "Pinned" : "Pin"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: TravikFont.label11Semibold
        color: button.pinned ? TravikColor.accentLight : TravikColor.textTertiary
    }
}
