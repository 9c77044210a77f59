import QtQuick
import Travik.UI

// The application's own confirmation dialog over the item it fills (put it
// last in a screen's root). Set `isPresented` to show it; it sets it back to
// false when it closes. actions: [{ title, role ("primary", "destructive",
// "cancel"), action }], buttons top to bottom in that order. A button runs
// its action and then closes. A click on the backdrop or Escape runs the
// first "cancel" action, if any, and closes. The card holds the keyboard
// while it shows, starting on its cancel button: Return or Space presses the
// focused button, and the keyboard goes back where it was when it closes.
// All texts are plain.
Item {
    id: root
    property string title: ""
    property string message: ""
    property var actions: []
    property bool isPresented: false
    // The card while it is shown (for tests), else null.
    readonly property Item card: loader.item

    anchors.fill: parent
    z: 1000
    visible: isPresented || fade.running
    opacity: isPresented ? 1 : 0
    Behavior on opacity { MotionAnimation { id: fade; token: "dialogFade" } }

    function run(entry) {
        if (entry && typeof entry.action === "function") entry.action()
        root.isPresented = false
    }
    // Closing without a choice: the first cancel action only.
    function dismiss() {
        for (const entry of actions) {
            if (entry.role === "cancel") { run(entry); return }
        }
        root.isPresented = false
    }

    Loader {
        id: loader
        anchors.fill: parent
        // A new card for every presentation, so the entrance plays again.
        active: root.isPresented
        sourceComponent: TravikDialogCard {
            title: root.title
            message: root.message
            actions: root.actions
            onChosen: function(entry) { root.run(entry) }
            onDismissed: root.dismiss()
        }
    }
}
