import QtQuick
import Travik.UI

// Keeps the control that has the keyboard in view on a scrolling page: when
// the keyboard lands on a stop of `flickable` above or below the part shown
// (Tab, Shift+Tab, a sheet handing it back), the page scrolls just enough to
// show the stop whole, `margin` around it; a stop taller than the page
// shows its top. A click moves nothing. Place it beside the page (a
// ScrollView's page is its contentItem).
Item {
    id: follower

    required property Flickable flickable
    property real margin: TravikSpacing.lg
    readonly property Item focused: Window.activeFocusItem

    visible: false
    onFocusedChanged: reveal(focused)

    function onPage(item) {
        for (let node = item; node; node = node.parent) {
            if (node === flickable.contentItem) return true
        }
        return false
    }

    function reveal(item) {
        if (!item || !flickable || !onPage(item) || item.focusReason === Qt.MouseFocusReason) return
        const top = item.mapToItem(flickable.contentItem, 0, 0).y
        const bottom = top + item.height
        const first = flickable.originY - flickable.topMargin
        const last = Math.max(first, flickable.originY + flickable.contentHeight + flickable.bottomMargin
                                     - flickable.height)
        let y = flickable.contentY
        if (bottom + margin > y + flickable.height) y = bottom + margin - flickable.height
        if (top - margin < y) y = top - margin
        flickable.contentY = Math.max(first, Math.min(last, y))
    }
}
