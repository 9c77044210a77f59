import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// An entry of a TravikMenu. destructive: drawn in the danger colour;
// marked: a checkmark at the end (the current choice of a list); symbol:
// a symbol before the text. An entry that opens a submenu shows a chevron
// at the end. Chosen, it first hands the keyboard back to whoever had it
// before the menu (TravikMenu).
MenuItem {
    id: control
    property bool destructive: false
    property bool marked: false
    property string symbol: ""
    onTriggered: if (menu && typeof menu.giveBackFocus === "function") menu.giveBackFocus()
    font: TravikFont.body
    implicitHeight: 32
    leftPadding: TravikSpacing.md
    rightPadding: TravikSpacing.md
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    Accessible.checkable: marked
    // Drawn by the content below instead.
    arrow: null
    indicator: null
    Accessible.checked: marked
    contentItem: Item {
        // The label's colour, as a plain text entry gives it.
        readonly property color color: label.color
        implicitWidth: (leading.visible ? leading.width + 8 : 0) + label.implicitWidth
                       + (trailing.visible ? trailing.width + 8 : 0)
        implicitHeight: label.implicitHeight
        SymbolIcon {
            id: leading
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: 16
            color: label.color
        }
        Text {
            id: label
            anchors.left: leading.visible ? leading.right : parent.left
            anchors.leftMargin: leading.visible ? 8 : 0
            anchors.right: trailing.visible ? trailing.left : parent.right
            anchors.rightMargin: trailing.visible ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.destructive ? TravikColor.danger : TravikColor.textPrimary
            elide: Text.ElideRight
        }
        SymbolIcon {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.marked || control.subMenu !== null
            name: control.subMenu !== null ? "chevron.right" : "checkmark"
            size: 14
            color: TravikColor.textSecondary
        }
    }
    background: Rectangle {
        implicitWidth: 180
        radius: TravikRadius.sm
        color: control.highlighted || control.down ? TravikColor.white10 : "transparent"
    }
}
