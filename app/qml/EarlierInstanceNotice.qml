// The window of a start that found an earlier Travik still running but not
// answering (most often one that is still closing): it says so while the
// start waits for it. The start closes this window itself once it may go on;
// "Close" (or Escape, or the window's close) gives the start up.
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

    TravikDialogCard {
        id: card
        focus: true
        backdropColor: "transparent"
        title: "Travik is still closing"
        message: "Another Travik is still running and does not answer yet. Travik opens here as soon as it has ended."
        actions: [{ title: "Close", role: "cancel" }]
        onChosen: notice.giveUp()
        onDismissed: notice.giveUp()
        Keys.onReturnPressed: notice.giveUp()
        Keys.onEnterPressed: notice.giveUp()
    }
}
