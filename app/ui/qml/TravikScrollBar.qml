import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A slim scroll bar: a faint handle that brightens while dragged or
// hovered, no groove.
ScrollBar {
    id: control
    objectName: "travikScrollBar"
    padding: TravikSpacing.xxs
    minimumSize: 0.08
    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: control.pressed || control.hovered ? TravikColor.white30 : TravikColor.white20
        opacity: control.policy === ScrollBar.AlwaysOn || control.active || control.size < 1 ? 1 : 0
    }
    background: Item {}
}
