// The window of a start that found an earlier Travik still running but not
// answering (most often one that is still closing): it says so while the
// start waits for it. The start closes this window itself once it may go on;
// "Close" (its button, Escape, or the window's close) gives the start up.
import QtQuick
import QtQuick.Window
import Travik.UI

Window {
    id: notice
    objectName: "earlierInstanceNotice"

    signal giveUp()

    title: "Travik"
    width: 480
    height: 320
    minimumWidth: 360
    minimumHeight: 280
    visible: true
    color: TravikColor.deepNavy
    onClosing: notice.giveUp()
    // The keyboard is the notice's from the start.
    Component.onCompleted: requestActivate()

    FocusScope {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: notice.giveUp()

        GlassPanel {
            id: card
            objectName: "earlierInstanceCard"
            tier: "heavy"
            anchors.centerIn: parent
            width: Math.min(parent.width - 2 * TravikSpacing.xl, 360)
            height: column.implicitHeight + 2 * TravikSpacing.xl
            Accessible.role: Accessible.Dialog
            Accessible.name: title.text + ". " + message.text

            Column {
                id: column
                x: TravikSpacing.xl
                y: TravikSpacing.xl
                width: card.width - 2 * TravikSpacing.xl
                spacing: TravikSpacing.lg

                Text {
                    id: title
                    width: parent.width
                    text: "Travik is still closing"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.titleRounded
                    color: TravikColor.textPrimary
                }
                Text {
                    id: message
                    width: parent.width
                    text: "Another Travik is still running and does not answer yet. Travik opens here as soon as it has ended."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
                DialogActionButton {
                    objectName: "earlierInstanceClose"
                    width: parent.width
                    focus: true
                    text: "Close"
                    role: "cancel"
                    onClicked: notice.giveUp()
                }
            }
        }
    }
}
