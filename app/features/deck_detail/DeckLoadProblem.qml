// What the deck screen shows when its cards could not be loaded, or a load
// has shown nothing for a while: the message (outside text, plain) and
// "Try Again".
import QtQuick
import Travik.UI

Column {
    id: problem

    property string message: ""
    signal retryRequested()

    objectName: "deckProblem"
    spacing: TravikSpacing.lg

    SymbolIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "exclamationmark.triangle.fill"
        size: 48
        color: TravikColor.warning
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: "Couldn't load cards"
        textFormat: Text.PlainText
        font: TravikFont.titleRounded
        color: TravikColor.textPrimary
    }
    Text {
        objectName: "deckProblemText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: problem.message
        textFormat: Text.PlainText
        font: TravikFont.body
        color: TravikColor.textSecondary
    }
    LiquidButton {
        objectName: "deckRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        variant: "primary"
        text: "Try Again"
        onClicked: problem.retryRequested()
    }
}
