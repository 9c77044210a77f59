import QtQuick
import QtQuick.Templates as T
import Travik.UI

// What every button of the design system does for the keyboard: it shows
// the focus ring while it has the keyboard focus, and Return or Enter
// presses it, as Space does. The Menu key or Shift+F10 asks for the menu a
// secondary click opens (contextMenuRequested), for a button that has one.
T.AbstractButton {
    id: root
    // The corner radius the ring follows, and how far outside the button it is.
    property real focusRingRadius: Math.min(height / 2, 12)
    property real focusRingGap: 3
    signal contextMenuRequested()

    // As large as its content or background, unless the button says otherwise.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: (event) => root.pressByKey(event)
    Keys.onEnterPressed: (event) => root.pressByKey(event)
    Keys.onMenuPressed: root.contextMenuRequested()
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_F10 || event.modifiers !== Qt.ShiftModifier) return
        event.accepted = true
        root.contextMenuRequested()
    }
    function pressByKey(event) {
        if (!enabled) {
            event.accepted = false
            return
        }
        event.accepted = true
        if (checkable) toggle()
        clicked()
    }

    FocusRing { target: root; targetRadius: root.focusRingRadius; gap: root.focusRingGap }
}
