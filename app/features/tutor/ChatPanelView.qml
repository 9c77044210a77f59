import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Tutor

// The tutor chat: starter prompts while empty, else a status header over the
// conversation; the error and compaction banners; the composer. Return
// sends, Shift+Return breaks the line, Ctrl+K starts a new chat. The list
// follows new messages unless the learner has scrolled more than 80 above
// its end.
Item {
    id: panel

    required property ChatViewModel viewModel
    property string effort: "balanced"
    property bool userScrolledUp: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool inConversation: viewModel.messageCount > 0 || viewModel.isSending
    readonly property bool hasError: viewModel.error !== ""
    readonly property bool canSend: viewModel.inputText.trim() !== ""

    function send() { viewModel.send() }
    function newChat() {
        viewModel.startNewChat()
        userScrolledUp = false
    }

    Shortcut {
        sequence: "Ctrl+K"
        enabled: panel.visible
        context: Qt.WindowShortcut
        onActivated: panel.newChat()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Empty state with the starter prompts.
        ColumnLayout {
            visible: !panel.inConversation
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: TravikSpacing.md
            EmptyStateView {
                objectName: "chatEmptyState"
                Layout.fillWidth: true
                Layout.fillHeight: true
                icon: "bubble.left.and.bubble.right"
                title: "Hi — ask me anything"
                bodyText: "I'm Travik. I'll answer from your own decks, so ask about the cards you're actually studying."
                style: "info"
                mascotMood: "happy"
            }
            Flickable {
                id: promptStrip
                Layout.fillWidth: true
                Layout.preferredHeight: prompts.implicitHeight
                Layout.bottomMargin: TravikSpacing.md
                contentWidth: prompts.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                Row {
                    id: prompts
                    x: Math.max(0, (promptStrip.width - implicitWidth) / 2)
                    spacing: TravikSpacing.sm
                    Repeater {
                        model: panel.viewModel.starterPrompts
                        delegate: ScaleButton {
                            required property string modelData
                            objectName: "starterPrompt"
                            implicitWidth: chipText.implicitWidth + 24
                            implicitHeight: chipText.implicitHeight + 12
                            Accessible.name: modelData
                            Accessible.description: "Fills the message field with this prompt"
                            onClicked: panel.viewModel.inputText = modelData
                            background: Rectangle {
                                radius: height / 2
                                color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.18)
                                border.width: 1
                                border.color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.3)
                            }
                            contentItem: Text {
                                id: chipText
                                text: modelData
                                textFormat: Text.PlainText
                                font: TravikFont.caption2Semibold
                                color: TravikColor.textPrimary
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }
        }

        // The conversation: the status header over the messages.
        RowLayout {
            visible: panel.inConversation
            Layout.fillWidth: true
            Layout.margins: TravikSpacing.sm
            spacing: TravikSpacing.sm
            MascotSlot {
                mood: panel.viewModel.statusMood(panel.hasError, panel.viewModel.isSending)
                size: 32
            }
            Text {
                objectName: "chatStatusPhrase"
                Layout.fillWidth: true
                text: panel.viewModel.statusPhrase(panel.hasError, panel.viewModel.isSending, panel.effort)
                textFormat: Text.PlainText
                font: TravikFont.bodySemibold
                color: TravikColor.textSecondary
                elide: Text.ElideRight
                Accessible.name: text
            }
        }
        ListView {
            id: list
            objectName: "chatMessageList"
            visible: panel.inConversation
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: TravikSpacing.md
            model: panel.viewModel.messages
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}

            delegate: ChatMessageBubble {
                required property var model
                // Clear of the scroll bar at the right edge.
                width: list.width - 24
                x: 8
                isUser: model.isUser
                content: model.content
                contextSummary: model.contextSummary
                blocks: model.blocks
            }
            footer: Item {
                width: list.width
                height: panel.viewModel.isSending ? working.implicitHeight + 12 : 0
                RowLayout {
                    id: working
                    objectName: "chatWorkingRow"
                    visible: panel.viewModel.isSending
                    x: 8
                    y: 12
                    spacing: TravikSpacing.sm
                    Accessible.name: "Loading response"
                    TrBrainAvatar { mood: "thinking"; size: 28 }
                    Rectangle {
                        implicitWidth: workingLabel.implicitWidth + 32
                        implicitHeight: workingLabel.implicitHeight + 24
                        radius: TravikRadius.lg
                        color: TravikColor.surfaceFill
                        border.width: 1
                        border.color: TravikColor.surfaceFillStrong
                        Text {
                            id: workingLabel
                            anchors.centerIn: parent
                            text: panel.viewModel.workingLabel(panel.effort)
                            textFormat: Text.PlainText
                            font: TravikFont.body
                            color: TravikColor.textSecondary
                        }
                    }
                    LiquidButton {
                        objectName: "chatStopButton"
                        text: qsTr("Stop")
                        variant: "outline"
                        Accessible.name: qsTr("Stop waiting for the reply")
                        onClicked: panel.viewModel.cancelReply()
                    }
                }
            }

            onContentYChanged: panel.userScrolledUp = (contentHeight + originY - contentY - height) > 80
            onCountChanged: if (!panel.userScrolledUp) Qt.callLater(() => list.positionViewAtEnd())
            Connections {
                target: panel.viewModel
                function onStateChanged() {
                    if (panel.viewModel.isSending && !panel.userScrolledUp) Qt.callLater(() => list.positionViewAtEnd())
                }
            }
        }

        // The last failure, as the core worded it.
        Rectangle {
            objectName: "chatErrorBanner"
            visible: panel.hasError
            Layout.fillWidth: true
            Layout.margins: TravikSpacing.sm
            implicitHeight: errorText.implicitHeight + 20
            radius: TravikRadius.md
            color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.3)
            Text {
                id: errorText
                anchors.fill: parent
                anchors.margins: 10
                text: panel.viewModel.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textPrimary
            }
        }

        // Offered when the chat nears the model's context window.
        Rectangle {
            objectName: "compactionBanner"
            visible: panel.viewModel.showCompactionWarning
            Layout.fillWidth: true
            Layout.margins: TravikSpacing.sm
            implicitHeight: bannerRow.implicitHeight + 24
            radius: TravikRadius.lg
            color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.1)
            border.width: 1
            border.color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.3)
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: TravikSpacing.md
                spacing: 10
                SymbolIcon { name: "exclamationmark.triangle.fill"; size: 16; color: TravikColor.warning }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.xxs
                    Text { text: "Chat getting long"; textFormat: Text.PlainText; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                    Text {
                        Layout.fillWidth: true
                        text: "Summarize older messages to keep the chat responsive."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }
                PrimaryCtaButton {
                    objectName: "compactButton"
                    text: "Compact"
                    hapticStyle: "light"
                    enabled: !panel.viewModel.isCompacting
                    Accessible.name: "Compact older chat messages"
                    onClicked: panel.viewModel.compact()
                    leftPadding: 14
                    rightPadding: 14
                    topPadding: 6
                    bottomPadding: 6
                    background: Rectangle { radius: height / 2; color: TravikColor.accent }
                    contentItem: Text {
                        text: "Compact"
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: "black"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                ScaleButton {
                    objectName: "dismissCompactionButton"
                    implicitWidth: 32
                    implicitHeight: 32
                    Accessible.name: "Dismiss"
                    onClicked: panel.viewModel.showCompactionWarning = false
                    contentItem: SymbolIcon { name: "xmark"; size: 12; color: TravikColor.textTertiary }
                    background: Item {}
                }
            }
        }

        // The composer.
        GlassPanel {
            Layout.fillWidth: true
            Layout.margins: TravikSpacing.sm
            tier: "heavy"
            implicitHeight: composerRow.implicitHeight + 20
            RowLayout {
                id: composerRow
                anchors.fill: parent
                anchors.margins: 10
                spacing: TravikSpacing.sm
                ScrollView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(field.implicitHeight, field.lineHeight * 5 + field.topPadding + field.bottomPadding)
                    TextArea {
                        id: field
                        objectName: "chatInput"
                        readonly property real lineHeight: fontMetrics.height
                        placeholderText: "Ask TrBrain..."
                        placeholderTextColor: TravikColor.textTertiary
                        text: panel.viewModel.inputText
                        onTextChanged: if (text !== panel.viewModel.inputText) panel.viewModel.inputText = text
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        font: TravikFont.body
                        color: TravikColor.textPrimary
                        background: null
                        focus: true
                        // While a reply is out, Escape is the field's (it stops
                        // waiting), not the window's back shortcut.
                        Keys.onShortcutOverride: event => {
                            event.accepted = event.key === Qt.Key_Escape && panel.viewModel.isSending
                        }
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Escape && panel.viewModel.isSending) {
                                event.accepted = true
                                panel.viewModel.cancelReply()
                                return
                            }
                            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return
                            if (event.modifiers & Qt.ShiftModifier) return  // the field breaks the line
                            event.accepted = true
                            panel.send()
                        }
                        FontMetrics { id: fontMetrics; font: field.font }
                    }
                }
                ScaleButton {
                    id: sendButton
                    objectName: "sendButton"
                    implicitWidth: 40
                    implicitHeight: 40
                    enabled: panel.canSend
                    hoverEnabled: true
                    scale: pressed ? 0.96 : (!panel.canSend ? 0.92 : (hovered ? 1.05 : 1.0))
                    Accessible.name: "Send message"
                    onClicked: panel.send()
                    background: Rectangle {
                        radius: width / 2
                        color: panel.canSend ? TravikColor.accent : TravikColor.surfaceFill
                        border.width: 1
                        border.color: panel.canSend ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.3)
                                                    : TravikColor.surfaceFillStrong
                    }
                    contentItem: SymbolIcon {
                        name: "arrow.up"
                        size: 16
                        bold: true
                        color: panel.canSend ? "black" : TravikColor.textTertiary
                    }
                }
            }
        }
    }
}
