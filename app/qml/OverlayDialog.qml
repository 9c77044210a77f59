// A modal dialog of the overlay host: the design system's dialog card over
// the host's scrim (see TravikDialogCard): full-width buttons drawn by role,
// a message that scrolls when it is longer than the window allows. Escape
// or a click beside the card runs the first "cancel" action, or only closes.
import QtQuick
import Travik.UI

FocusScope {
    id: dialog

    property string title: ""
    property string message: ""
    property var actions: []
    // Whether the dialog was closed by one of its actions.
    property bool actionTaken: false
    signal closeRequested()
    signal closed()

    anchors.fill: parent
    objectName: "overlayDialog"

    function run(entry) {
        actionTaken = true
        closeRequested()
        if (entry && typeof entry.action === "function") entry.action()
    }
    function cancel() {
        for (const entry of actions) if (entry.role === "cancel") { run(entry); return }
        closeRequested()
    }

    TravikDialogCard {
        focus: true
        title: dialog.title
        message: dialog.message
        actions: dialog.actions
        backdropColor: "transparent"  // the host's scrim dims the window
        onChosen: function(entry) { dialog.run(entry) }
        onDismissed: dialog.cancel()
    }
}
