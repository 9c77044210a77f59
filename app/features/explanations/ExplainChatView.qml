// The follow-up chat under an explanation: the explanation as the first
// bubble, then the questions and replies (Markdown), dots and Stop while a
// turn runs, a failed turn's text with a retry of its question, and the
// input.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Explanations

ColumnLayout {
    id: chat
    required property ExplainViewModel viewModel
    readonly property var rows: [{ id: "explanation", role: "assistant", content: viewModel.explanation }]
                                .concat(viewModel.chatMessages)
    function send() {
        viewModel.sendChat(field.text)
        field.text = ""
    }

    objectName: "explainChat"
    spacing: 0

    ListView {
        id: list
        objectName: "explainChatList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: TravikSpacing.sm
        topMargin: TravikSpacing.lg
        bottomMargin: TravikSpacing.lg
        model: chat.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}
        // A new message scrolls to the newest one.
        property int messageCount: chat.viewModel.chatMessages.length
        onMessageCountChanged: Qt.callLater(() => list.positionViewAtEnd())
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            readonly property bool mine: modelData.role === "user"
            readonly property bool tutor: modelData.role === "assistant"
            width: ListView.view.width
            height: bubble.height
            Rectangle {
                id: avatar
                visible: row.tutor
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                radius: TravikRadius.md
                color: TravikColor.backgroundIndigo
                border.width: 1
                border.color: TravikColor.accentLight
                SymbolIcon { anchors.centerIn: parent; name: "brain"; size: 12; color: TravikColor.accentLight }
            }
            Rectangle {
                id: bubble
                readonly property real maxWidth: row.width - 32 - 60 - (row.tutor ? 32 : 0)
                x: row.mine ? row.width - 16 - width : (row.tutor ? 16 + 32 : 16)
                width: Math.min(maxWidth, Math.max(32, text.contentWidthHint + 32))
                height: text.implicitHeight + 32
                radius: TravikRadius.lg
                color: row.mine ? "transparent" : TravikColor.surfaceFill
                // The learner's own turns: the accent, fading from 35 % to 20 %.
                GradientFill {
                    anchors.fill: parent
                    visible: row.mine
                    radius: 16
                    colors: [Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.35),
                             Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.2)]
                }
                ExplainMarkdownText {
                    id: text
                    objectName: "chatBubbleText"
                    // One paragraph is as wide as its line would be; lists,
                    // tables, code and headings take the bubble's full width
                    // (the typed text's longest line says nothing of theirs).
                    readonly property bool simple: model.count === 0
                                                   || (model.count === 1 && model.block(0).kind === "paragraph")
                    // The widest a bubble's text would like to be.
                    readonly property real contentWidthHint: simple ? Math.min(bubble.maxWidth - 32, measure.implicitWidth)
                                                                    : bubble.maxWidth - 32
                    x: 16
                    y: 16
                    width: bubble.width - 32
                    raw: row.modelData.content
                }
                Text {
                    id: measure
                    visible: false
                    text: row.modelData.content
                    textFormat: Text.PlainText
                    font: TravikFont.body
                }
            }
        }
        footer: Item {
            width: ListView.view.width
            height: chat.viewModel.isSendingChat || chat.viewModel.chatError !== "" ? footerColumn.implicitHeight + 8 : 0
            Column {
                id: footerColumn
                x: 16
                y: 8
                width: parent.width - 32
                spacing: TravikSpacing.sm
                Row {
                    visible: chat.viewModel.isSendingChat
                    spacing: TravikSpacing.md
                    StreamingDotsView {
                        objectName: "explainChatDots"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: chat.viewModel.isSendingChat
                    }
                    LiquidButton {
                        objectName: "explainChatStopButton"
                        text: qsTr("Stop")
                        variant: "outline"
                        Accessible.name: qsTr("Stop waiting for the reply")
                        onClicked: chat.viewModel.cancelChatReply()
                    }
                }
                Row {
                    visible: chat.viewModel.chatError !== "" && !chat.viewModel.isSendingChat
                    spacing: TravikSpacing.md
                    Text {
                        objectName: "explainChatError"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, footerColumn.width - 120)
                        text: chat.viewModel.chatError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.danger
                    }
                    LiquidButton {
                        objectName: "explainChatRetryButton"
                        text: qsTr("Retry")
                        variant: "outline"
                        onClicked: chat.viewModel.retryChat()
                    }
                }
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: TravikColor.surfaceFill
    }
    Rectangle {
        objectName: "explainChatRow"
        Layout.fillWidth: true
        implicitHeight: inputRow.implicitHeight + 16
        color: TravikColor.backgroundIndigo
        radius: TravikRadius.md
        RowLayout {
            id: inputRow
            anchors.fill: parent
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            anchors.topMargin: TravikSpacing.sm
            anchors.bottomMargin: TravikSpacing.sm
            spacing: TravikSpacing.sm
            TravikTextField {
                id: field
                objectName: "explainChatField"
                Layout.fillWidth: true
                placeholderText: qsTr("Ask TrBrain...")
                focus: true
                onAccepted: chat.send()
                // While a reply is out, Escape stops waiting for it; else it
                // closes the sheet.
                Keys.onShortcutOverride: event => { event.accepted = event.key === Qt.Key_Escape && chat.viewModel.isSendingChat }
                Keys.onEscapePressed: event => {
                    event.accepted = chat.viewModel.isSendingChat
                    chat.viewModel.cancelChatReply()
                }
            }
            LiquidIconButton {
                objectName: "explainAskButton"
                systemImage: "arrow.up"
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                enabled: field.text.trim() !== ""
                Accessible.name: qsTr("Send")
                onClicked: chat.send()
            }
        }
    }
}
