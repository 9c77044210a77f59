import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A pop-up menu on dark glass. Put TravikMenuItem entries inside (plain
// MenuItems get the same look through the delegate). `popupUnder(item)`
// opens it below the item where it fits in the window, else above it:
// never over the item. A chosen entry hands the keyboard back to the
// control that had it when the menu opened before the entry acts, so a
// sheet or dialog the entry opens returns it there.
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
    background: Rectangle {
        implicitWidth: 200
        radius: TravikRadius.md
        color: TravikColor.backgroundIndigo
        border.width: 1
        border.color: TravikColor.white10
    }
}
