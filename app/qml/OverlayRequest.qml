// A dialog that shows while `wanted` holds: opens it on the host when
// `wanted` turns true and closes it when it turns false. `dismissed` says
// the learner closed it without choosing an action.
import QtQuick

QtObject {
    id: request

    property var host: null
    property bool wanted: false
    property string title: ""
    property string message: ""
    property var actions: []
    property var dialog: null
    signal dismissed()

    onWantedChanged: sync()
    onHostChanged: sync()
    Component.onCompleted: sync()
    onTitleChanged: if (dialog) dialog.title = title
    onMessageChanged: if (dialog) dialog.message = message
    onActionsChanged: if (dialog) dialog.actions = actions

    function sync() {
        if (!host) return
        if (wanted && !dialog) {
            const opened = host.showDialog({ title: title, message: message, actions: actions })
            dialog = opened
            opened.closed.connect(function() {
                if (request.dialog !== opened) return
                request.dialog = null
                if (!opened.actionTaken && request.wanted) request.dismissed()
            })
        } else if (!wanted && dialog) {
            const open = dialog
            dialog = null
            host.close(open)
        }
    }
}
