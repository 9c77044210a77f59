import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A pop-up menu on dark glass. Put TravikMenuItem entries inside (plain
// MenuItems get the same look through the delegate). `popupUnder(item)`
// opens it below the item where it fits in the window, else above it:
// never over the item. A chosen entry hands the keyboard back to the
// control that had it when the menu opened before the entry acts, so a
// sheet or dialog the entry opens returns it there; a menu closed without
// a choice (Escape, a click beside it) hands it back too, unless the
// keyboard has found a place of its own meanwhile.
Menu {
    id: control
    objectName: "travikMenu"
    function popupUnder(item) {
        const bottom = item.mapToItem(null, 0, item.height).y
        const fitsBelow = bottom + implicitHeight <= item.Window.height
        popup(item, 0, fitsBelow ? item.height : -implicitHeight)
    }
    padding: 6
    font: TravikFont.body
    delegate: TravikMenuItem {}

    property Item opener: null
    property int openerReason: Qt.OtherFocusReason
    onAboutToShow: {
        opener = parent ? parent.Window.activeFocusItem : null
        openerReason = opener && opener.focusReason !== undefined ? opener.focusReason : Qt.OtherFocusReason
    }
    function giveBackFocus() {
        if (opener && opener.visible && opener.enabled) opener.forceActiveFocus(openerReason)
    }
    // A control a click gave the keyboard to gets nothing back: the click
    // is over.
    onClosed: if (openerReason !== Qt.MouseFocusReason && !keyboardMovedOn()) giveBackFocus()
    // On a stop, or in a sheet other than the one holding the opener.
    function keyboardMovedOn() {
        const current = opener ? opener.Window.activeFocusItem : null
        if (!current || current === opener) return false
        return current.activeFocusOnTab || (trapOf(current) !== null && trapOf(current) !== trapOf(opener))
    }
    function trapOf(item) {
        for (let node = item; node; node = node.parent) {
            if (node.holdsKeyboard === true) return node
        }
        return null
    }
    background: Rectangle {
        implicitWidth: 200
        radius: TravikRadius.md
        color: TravikColor.backgroundIndigo
        border.width: 1
        border.color: TravikColor.white10
    }
}
