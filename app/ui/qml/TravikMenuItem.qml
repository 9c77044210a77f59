import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// An entry of a TravikMenu. destructive: drawn in the danger colour.
MenuItem {
    id: control
    property bool destructive: false
    font: TravikFont.body
    implicitHeight: 32
    leftPadding: 12
    rightPadding: 12
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.destructive ? TravikColor.danger : TravikColor.textPrimary
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 180
        radius: 8
        color: control.highlighted || control.down ? TravikColor.white10 : "transparent"
    }
}
