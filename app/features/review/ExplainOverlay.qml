// The explanation of one card, as a sheet over the review screen: the
// model's text as it streams in (plain text), a stop control while it runs,
// the failure with "Try Again", a follow-up chat once the explanation is
// in, and Done. Closing the sheet stops a stream that still runs. Opened
// with { services, cardId, deckId }.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Review

FocusScope {
    id: overlay

    property var services: null
    property string cardId: ""
    property string deckId: ""
    property ExplainViewModel viewModel: ExplainViewModel {
        services: overlay.services
        cardId: overlay.cardId
        deckId: overlay.deckId
    }
    readonly property string shownText: viewModel.explanation !== "" ? viewModel.explanation : viewModel.streamingText
    signal closeRequested()
    // The sheet is going: a stream that still runs is stopped.
    function closed() { viewModel.cancel() }
    function ask() {
        viewModel.sendChat(question.text)
        question.text = ""
    }

    objectName: "explainOverlay"
    implicitWidth: 620
    implicitHeight: 560
    focus: true
    Keys.onEscapePressed: closeRequested()
    Component.onCompleted: viewModel.explain()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SymbolIcon {
                name: "lightbulb"
                size: 22
                color: TravikColor.accent
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Explain this card")
                textFormat: Text.PlainText
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            LiquidIconButton {
                objectName: "explainCloseButton"
                systemImage: "xmark"
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                Accessible.name: qsTr("Close")
                onClicked: overlay.closeRequested()
            }
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}
            // Follows the text as it grows, unless the learner scrolled up.
            property bool following: true
            onMovementEnded: following = contentY >= contentHeight - height - 4
            onContentHeightChanged: if (following && contentHeight > height) contentY = contentHeight - height

            Column {
                id: body
                width: scroller.width
                spacing: 12
                Text {
                    objectName: "explanationText"
                    width: parent.width
                    visible: text !== ""
                    text: overlay.shownText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.body
                    lineHeight: 1.2
                    color: TravikColor.textPrimary
                }
                Row {
                    objectName: "explainWorking"
                    visible: overlay.viewModel.isExplaining
                    spacing: 10
                    StreamingDotsView { anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: overlay.shownText === ""
                        text: qsTr("Thinking about this card…")
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }
                Repeater {
                    model: overlay.viewModel.chatMessages
                    delegate: Rectangle {
                        required property var modelData
                        readonly property bool mine: modelData.role === "user"
                        x: mine ? body.width - width : 0
                        width: Math.min(body.width * 0.85, bubbleText.implicitWidth + 24)
                        height: bubbleText.implicitHeight + 16
                        radius: 12
                        color: mine ? TravikColor.violet45 : TravikColor.surfaceFill
                        border.width: 1
                        border.color: TravikColor.surfaceStroke
                        Text {
                            id: bubbleText
                            objectName: "chatBubbleText"
                            x: 12
                            y: 8
                            width: Math.min(body.width * 0.85 - 24, implicitWidth)
                            text: modelData.content
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.body
                            color: TravikColor.textPrimary
                        }
                    }
                }
                Text {
                    objectName: "explainError"
                    width: parent.width
                    visible: overlay.viewModel.error !== ""
                    text: overlay.viewModel.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.body
                    color: TravikColor.danger
                }
            }
        }

        RowLayout {
            objectName: "explainChatRow"
            Layout.fillWidth: true
            spacing: 10
            visible: overlay.viewModel.explanation !== "" || overlay.viewModel.chatMessages.length > 0
            TravikTextField {
                id: question
                objectName: "explainChatField"
                Layout.fillWidth: true
                placeholderText: qsTr("Ask a follow-up question")
                onAccepted: overlay.ask()
            }
            LiquidButton {
                objectName: "explainAskButton"
                text: overlay.viewModel.isSendingChat ? qsTr("Asking…") : qsTr("Ask")
                enabled: question.text.trim() !== ""
                onClicked: overlay.ask()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Item { Layout.fillWidth: true }
            LiquidButton {
                objectName: "explainStopButton"
                visible: overlay.viewModel.isExplaining
                text: qsTr("Stop")
                variant: "outline"
                onClicked: overlay.viewModel.cancel()
            }
            LiquidButton {
                objectName: "explainRetryButton"
                visible: overlay.viewModel.error !== "" && !overlay.viewModel.isExplaining
                text: qsTr("Try Again")
                onClicked: overlay.viewModel.explain()
            }
            LiquidButton {
                objectName: "explainDoneButton"
                text: qsTr("Done")
                variant: "primary"
                onClicked: overlay.closeRequested()
            }
        }
    }
}
