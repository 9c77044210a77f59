// The confirmation of cards added, with the celebrating mascot. 3 s after
// the banner comes into sight it asks for its message to be cleared,
// whichever message it shows by then: one that took the place of the first
// goes at the first one's time.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot

Rectangle {
    id: banner
    // The confirmation shown; the banner is hidden while it is empty.
    property string message: ""
    // 3 s after the banner came into sight.
    signal dismissRequested()
    objectName: "generateSuccessBanner"
    visible: message !== ""
    implicitHeight: successRow.implicitHeight + 2 * TravikSpacing.lg
    radius: TravikRadius.lg
    color: TravikColor.success10
    border.width: 1
    border.color: TravikColor.success40
    RowLayout {
        id: successRow
        anchors.centerIn: parent
        spacing: TravikSpacing.sm
        Item {
            implicitWidth: 40
            implicitHeight: 44
            MascotView {
                objectName: "generateSuccessMascot"
                anchors.centerIn: parent
                mood: "celebrating"
                size: 40
                autoplaySprite: true
                showDialogue: false
            }
        }
        Text {
            objectName: "generateSuccessText"
            text: banner.message
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textPrimary
        }
    }
    Timer {
        id: dismissal
        objectName: "generateSuccessDismissal"
        interval: 3000
        onTriggered: banner.dismissRequested()
    }
    onVisibleChanged: if (visible) dismissal.restart()
    Component.onCompleted: if (visible) dismissal.start()
}
