import QtQuick
import Travik.UI

// Holds the keyboard inside a sheet or dialog while it shows. Its content
// goes inside it (or into `contentItem`, which fills it).
// - It takes the keyboard when it comes into view, unless its content
//   already has it: `initialItem` when given, else the content's own focus
//   child (`focus: true`); settle() then gives it to the first stop when
//   the content asks for none.
// - Tab and Shift+Tab go round the stops inside it, its buttons included,
//   and never reach the window behind: a stop of its own before the content
//   and one after it pass the keyboard on to the content's first or last
//   stop. Tab from a place inside that is no stop goes to the first stop.
// - When it goes out of view it gives the keyboard back to the control that
//   had it before it opened (the one that opened it), if that control still
//   shows and nothing else took the keyboard meanwhile; the control gets it
//   the way it had it, so a control that was clicked shows no ring.
FocusScope {
    id: trap

    // The stop that takes the keyboard first; null: the content decides.
    property Item initialItem: null
    // The control that had the keyboard before the trap opened (read when
    // it opens), while it is open.
    property Item opener: null
    default property alias content: inner.data
    readonly property alias contentItem: inner

    // How the opener had the keyboard: it gets it back the same way.
    property int openerReason: Qt.OtherFocusReason

    // Open: the trap shows (other traps leave the keyboard to it).
    readonly property bool holdsKeyboard: visible

    Component.onCompleted: if (visible) open()
    onVisibleChanged: visible ? open() : giveBack()
    // A trap that goes with its content (a Loader's) gives the keyboard back too.
    Component.onDestruction: giveBack()

    function holds(item) {
        for (let node = item; node; node = node.parent) {
            if (node === trap) return true
        }
        return false
    }

    function open() {
        const current = trap.Window.activeFocusItem
        if (!opener && current && !holds(current)) {
            opener = current
            openerReason = current.focusReason !== undefined ? current.focusReason : Qt.OtherFocusReason
        }
        const focused = trap.Window.activeFocusItem
        if (holds(focused) && focused.activeFocusOnTab) return
        if (initialItem && initialItem.visible && initialItem.enabled) initialItem.forceActiveFocus(openingReason())
        else trap.forceActiveFocus(openingReason())
    }
    // A sheet opened by a click shows no ring until the keyboard moves.
    function openingReason() {
        return openerReason === Qt.MouseFocusReason ? Qt.MouseFocusReason : Qt.PopupFocusReason
    }
    // Once the content is in place: the keyboard inside but on no stop (a
    // content that asks for none) goes to the first stop.
    function settle() {
        const focused = trap.Window.activeFocusItem
        if (!holds(focused) || focused.activeFocusOnTab) return
        const first = head.nextItemInFocusChain(true)
        if (first && first !== tail && holds(first)) first.forceActiveFocus(openingReason())
    }

    function giveBack() {
        const back = opener
        opener = null
        if (!back || !back.visible || !back.enabled || !back.Window.window) return
        // The keyboard moved on meanwhile: to a control, or into another sheet.
        const current = back.Window.activeFocusItem
        if (current && !holds(current) && (current.activeFocusOnTab || inOtherTrap(current))) return
        back.forceActiveFocus(openerReason)
    }
    function inOtherTrap(item) {
        for (let node = item; node; node = node.parent) {
            if (node !== trap && node.holdsKeyboard === true) return true
        }
        return false
    }

    // Tab from inside the content, where the focused item is no stop.
    Keys.onTabPressed: function(event) { event.accepted = trap.wrap((event.modifiers & Qt.ShiftModifier) !== 0) }
    Keys.onBacktabPressed: function(event) { event.accepted = trap.wrap(true) }

    // Passes the keyboard on to the content's last stop (`backward`) or its
    // first. True when there was a stop to go to.
    function wrap(backward) {
        const target = backward ? tail.nextItemInFocusChain(false) : head.nextItemInFocusChain(true)
        if (!target || target === head || target === tail || !holds(target)) {
            inner.forceActiveFocus(Qt.OtherFocusReason)
            return false
        }
        target.forceActiveFocus(backward ? Qt.BacktabFocusReason : Qt.TabFocusReason)
        return true
    }

    // The keyboard reaches the stop before the content only by Shift+Tab
    // from its first stop, and the one after only by Tab from its last.
    component Edge: Item {
        property bool backward: false
        activeFocusOnTab: true
        Accessible.ignored: true
        onActiveFocusChanged: if (activeFocus) trap.wrap(backward)
    }

    Edge { id: head; backward: true }
    FocusScope {
        id: inner
        anchors.fill: parent
        focus: true
    }
    Edge { id: tail }
}
