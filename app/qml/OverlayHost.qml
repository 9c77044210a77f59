// The one layer above the whole window for dialogs, sheets and toasts.
// Dialogs and sheets are modal: while one is open a scrim covers the
// window, takes every click, scroll and key beneath it (the navigation bar
// and the window's shortcuts included; see `modal`), and the newest overlay
// holds the keyboard: Tab and Shift+Tab go round its controls, and the
// control that opened it has the keyboard again when it goes. Toasts sit
// top-right, 80 from the top and 20 from the trailing edge, and let clicks
// through unless they are tappable.
//
//   showDialog({ title, message, actions: [{ title, role, action }] })
//   openSheet(component, properties)
// both return the overlay; close(overlay) removes it. What opens unasked
// (a celebration, a prompt) goes through whenFree(owner, open): `open` runs
// once no overlay is open, one at a time in the order asked, and not at all
// when `owner` is gone by then. An overlay emits
// `closed()` when it goes, whoever closes it. A sheet's content that
// declares `property var overlays` is given the host, for dialogs of its own.
import QtQuick
import QtQuick.Window
import Travik.UI
import Travik.Mascot

FocusScope {
    id: host

    property var toast: null
    property bool showsToasts: true
    // True while a dialog or sheet is open: shortcuts of the window stay off.
    readonly property bool modal: overlays.length > 0
    property var overlays: []
    readonly property Item topOverlay: overlays.length > 0 ? overlays[overlays.length - 1] : null

    objectName: "overlayHost"

    function showDialog(dialog) {
        return open(dialogComponent, dialog)
    }

    function openSheet(component, properties) {
        const sheet = open(sheetFrame, {})
        if (!sheet) return null
        const content = component.createObject(sheet.contentArea, properties || {})
        if (!content) {
            console.warn("OverlayHost: the sheet could not be built: " + component.errorString())
            close(sheet)
            return null
        }
        content.anchors.fill = sheet.contentArea
        if ("overlays" in content && !content.overlays) content.overlays = host
        sheet.content = content
        if (content.closeRequested) content.closeRequested.connect(function() { host.close(sheet) })
        content.forceActiveFocus()
        frameOf(sheet).settle()
        return content
    }

    // Before the application quits: an open overlay holding unsaved work
    // (one whose content declares confirmQuit(quit)) asks first. True when
    // one asks; `quit` runs once the learner lets the work go.
    function askBeforeQuit(quit) {
        for (let i = overlays.length - 1; i >= 0; --i) {
            const content = overlays[i].content
            if (content && typeof content.confirmQuit === "function" && content.confirmQuit(quit)) return true
        }
        return false
    }

    // The opens waiting for the host to be free: [{ owner, open }].
    property var waiting: []
    function whenFree(owner, open) {
        waiting = waiting.concat([{ owner: owner, open: open }])
        runWaiting()
    }
    function runWaiting() {
        while (overlays.length === 0 && waiting.length > 0) {
            const next = waiting[0]
            waiting = waiting.slice(1)
            // A destroyed owner's reference stays, but reads nothing any more.
            if (next.owner && next.owner.objectName !== undefined) next.open()
        }
    }

    // Each overlay (dialog, sheet or celebration) sits in a frame of its own
    // that holds the keyboard while it is open, Tab and Shift+Tab going round
    // its controls, and hands it back to the control that opened it when it
    // goes (FocusTrap).
    function open(component, properties) {
        const frame = overlayFrame.createObject(layer)
        const overlay = frame ? component.createObject(frame.contentItem, properties) : null
        if (!overlay) {
            if (frame) frame.destroy()
            return null
        }
        frame.overlay = overlay
        overlay.closeRequested.connect(function() { host.close(overlay) })
        overlays = overlays.concat([overlay])
        overlay.forceActiveFocus()
        frame.settle()
        return overlay
    }

    // Accepts the overlay or a sheet's content.
    function close(overlay) {
        let index = -1
        for (let i = 0; i < overlays.length; ++i) {
            if (overlays[i] === overlay || overlays[i].content === overlay) index = i
        }
        if (index < 0) return
        const item = overlays[index]
        const frame = frameOf(item)
        // Hidden first, so that it hands the keyboard back to its opener
        // before anything else moves it. A control hidden meanwhile (the
        // screen a sheet's action left for another one) does not take it
        // back: the window's own focus chain gives it to the screen now shown.
        frame.visible = false
        const remaining = overlays.slice()
        remaining.splice(index, 1)
        overlays = remaining
        if (item.content && item.content.closed) item.content.closed()
        item.closed()
        frame.destroy()
        if (topOverlay) {
            if (!holdsFocus(topOverlay)) topOverlay.forceActiveFocus()
        } else if (waiting.length > 0) {
            // The next waiting overlay, once this one's close has run its course.
            Qt.callLater(host.runWaiting)
        }
    }
    function frameOf(overlay) {
        for (let i = 0; i < layer.children.length; ++i) {
            if (layer.children[i].overlay === overlay) return layer.children[i]
        }
        return null
    }
    function holdsFocus(item) {
        for (let node = host.Window.activeFocusItem; node; node = node.parent) {
            if (node === item) return true
        }
        return false
    }

    // The scrim: every input beneath it stops here.
    Rectangle {
        objectName: "overlayScrim"
        anchors.fill: parent
        visible: host.modal
        color: TravikAccessibility.reduceTransparency ? Qt.rgba(0, 0, 0, 0.85) : TravikColor.black60
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: function(wheel) { wheel.accepted = true }
        }
    }

    FocusScope {
        id: layer
        anchors.fill: parent
        focus: host.modal
        // Keys the top overlay leaves alone go no further.
        Keys.onPressed: function(event) { event.accepted = true }
    }

    ToastHostView {
        objectName: "toastHost"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: host.showsToasts
        toast: host.toast
        mascot: Component { MascotView { showMoodOverlay: false } }
    }

    Component {
        id: overlayFrame
        FocusTrap {
            property Item overlay: null
            anchors.fill: parent
        }
    }

    Component {
        id: dialogComponent
        OverlayDialog {}
    }

    Component {
        id: sheetFrame
        OverlaySheet {}
    }
}
