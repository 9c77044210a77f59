// A modal dialog of the overlay host: an opaque panel (nothing beneath
// shows through) whose message scrolls when it is longer than the window
// allows. Escape runs the "cancel" action, or only closes.
import QtQuick
import QtQuick.Controls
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

    Keys.onEscapePressed: cancel()

    Rectangle {
        id: panel
        anchors.centerIn: parent
        // Everything but the message; the message scrolls in what is left.
        readonly property real chrome: 2 * column.anchors.margins + titleText.implicitHeight
                                       + buttons.implicitHeight + 2 * column.spacing
        width: Math.min(parent.width - 48, 440)
        height: Math.min(chrome + (dialog.message !== "" ? messageText.implicitHeight : 0), parent.height - 96)
        radius: 20
        color: TravikColor.deepNavy
        border.width: 1
        border.color: TravikColor.surfaceStroke
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title

        Column {
            id: column
            anchors.fill: parent
            anchors.margins: 24
            spacing: 14

            Text {
                id: titleText
                width: parent.width
                text: dialog.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
                horizontalAlignment: Text.AlignHCenter
            }

            Flickable {
                id: messageArea
                objectName: "dialogMessage"
                width: parent.width
                visible: dialog.message !== ""
                implicitHeight: messageText.implicitHeight
                height: Math.max(0, panel.height - panel.chrome)
                contentHeight: messageText.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: messageArea.contentHeight > messageArea.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

                Text {
                    id: messageText
                    width: messageArea.width - 12
                    x: 6
                    text: dialog.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            Flow {
                id: buttons
                width: parent.width
                spacing: 10
                layoutDirection: Qt.RightToLeft
                Repeater {
                    model: dialog.actions
                    delegate: LiquidButton {
                        required property var modelData
                        objectName: "dialogAction_" + modelData.title
                        text: modelData.title
                        variant: modelData.role === "primary" ? "primary"
                               : modelData.role === "destructive" ? "rating" : "outline"
                        ratingColor: "again"
                        onClicked: dialog.run(modelData)
                    }
                }
            }
        }
    }
}
