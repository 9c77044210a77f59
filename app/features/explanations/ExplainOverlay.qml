// The explanation of one card, as a sheet: while the request runs, lines
// that stand in for the text and a narration of the wait; the text as it
// streams in (Markdown, with a caret); the finished explanation with what
// context shaped it and "Ask more"; the follow-up chat; or the failure
// with "Try Again". A struggling learner is asked to recall the answer
// before the text shows. Closing the sheet stops a stream that still runs.
// Opened with { services, cardId, deckId }.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Explanations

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
    // The learner passed the recall gate; it stays passed for this sheet.
    property bool bodyRevealed: false
    property bool showCancel: false
    property bool contextExpanded: false
    readonly property int phase: viewModel.phase
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool gateShown: phase, viewModel.tutorProfile, viewModel.gateShows(bodyRevealed)
    readonly property bool chipShown: phase, viewModel.tutorProfile, viewModel.chipShows()
    readonly property var mode: ({
        remediation: { symbol: "arrow.counterclockwise", mood: "encouraging", color: TravikColor.danger },
        struggling: { symbol: "figure.climbing", mood: "encouraging", color: "#FBBF24" },
        consolidating: { symbol: "square.stack.3d.up", mood: "hopeful", color: TravikColor.blue },
        confirming: { symbol: "checkmark.seal", mood: "proud", color: TravikColor.emerald },
        neutral: { symbol: "sparkles", mood: "happy", color: TravikColor.textTertiary }
    })[viewModel.tutorProfile.mode || "neutral"] || ({ symbol: "sparkles", mood: "happy", color: TravikColor.textTertiary })
    // The caret of the streaming text, blinking in step with the clock.
    property date caretNow: new Date()
    readonly property string caret: TravikWorking.caretGlyph(caretNow.getTime(), reduceMotion)

    signal closeRequested()
    // The sheet is going: a stream that still runs is stopped.
    function closed() {
        stopCancelTimer()
        viewModel.cancel()
    }
    function stopCancelTimer() {
        cancelTimer.stop()
        showCancel = false
    }
    function cancelExplanation() {
        stopCancelTimer()
        viewModel.cancel()
    }

    objectName: "explainOverlay"
    implicitWidth: 620
    implicitHeight: 560
    focus: true
    Keys.onEscapePressed: closeRequested()
    Component.onCompleted: {
        cancelTimer.start()
        viewModel.loadTutorProfile()
        viewModel.explain()
    }

    // The cancel controls come 1.5 s after the sheet opened, if the
    // explanation still runs; a retried explanation does not restart it.
    Timer {
        id: cancelTimer
        interval: 1500
        onTriggered: overlay.showCancel = true
    }
    Connections {
        target: overlay.viewModel
        function onStateChanged() { if (!overlay.viewModel.isExplaining) overlay.stopCancelTimer() }
    }
    Timer {
        interval: 530
        repeat: true
        running: overlay.phase === ExplainViewModel.Streaming && !overlay.reduceMotion
        onTriggered: overlay.caretNow = new Date()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: TravikSpacing.lg
        spacing: TravikSpacing.sm

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.sm
            spacing: 10
            SymbolIcon {
                name: "lightbulb"
                size: 22
                color: TravikColor.accent
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Explain")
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

        // The tutor mode of the card, with its line.
        Rectangle {
            objectName: "explainModeChip"
            visible: overlay.chipShown
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.lg
            Layout.rightMargin: TravikSpacing.lg
            implicitHeight: chipRow.implicitHeight + 6
            radius: height / 2
            color: Qt.rgba(Qt.color(overlay.mode.color).r, Qt.color(overlay.mode.color).g, Qt.color(overlay.mode.color).b, 0.15)
            Accessible.role: Accessible.StaticText
            Accessible.name: overlay.viewModel.tutorProfile.headline || ""
            RowLayout {
                id: chipRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: TravikSpacing.sm
                anchors.rightMargin: TravikSpacing.sm
                anchors.verticalCenter: parent.verticalCenter
                spacing: TravikSpacing.xs
                MascotGlyph {
                    objectName: "explainModeGlyph"
                    mood: overlay.mode.mood
                    size: 18
                }
                SymbolIcon {
                    name: overlay.mode.symbol
                    size: 12
                    color: overlay.mode.color
                }
                Text {
                    Layout.fillWidth: true
                    text: overlay.viewModel.tutorProfile.headline || ""
                    textFormat: Text.PlainText
                    font: TravikFont.label11Semibold
                    color: overlay.mode.color
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            IndeterminateBar {
                objectName: "explainProgressBar"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                barHeight: 2
                z: 1
                opacity: overlay.viewModel.isExplaining && overlay.viewModel.error === "" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { enabled: !overlay.reduceMotion; MotionAnimation { token: "quickFade" } }
            }

            Loader {
                id: phaseLoader
                anchors.fill: parent
                sourceComponent: overlay.gateShown ? gateView
                               : overlay.phase === ExplainViewModel.Error ? errorView
                               : overlay.phase === ExplainViewModel.Loading ? loadingView
                               : overlay.phase === ExplainViewModel.Streaming ? streamingView
                               : overlay.phase === ExplainViewModel.Chat ? chatView
                               : explanationView
                onLoaded: if (!overlay.reduceMotion) fadeIn.restart()
                NumberAnimation { id: fadeIn; target: phaseLoader.item; property: "opacity"; from: 0; to: 1; duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutCubic }
            }
        }
    }

    Component {
        id: gateView
        ColumnLayout {
            objectName: "explainRevealGate"
            spacing: TravikSpacing.lg
            Item { Layout.fillHeight: true }
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "lightbulb"
                size: 36
                color: TravikColor.accent
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.xxl
                Layout.rightMargin: TravikSpacing.xxl
                text: qsTr("Try to recall this first.")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            GlassButton {
                objectName: "explainShowMeButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Show me")
                color: TravikColor.accent
                Accessible.description: qsTr("Reveals the explanation")
                onClicked: overlay.bodyRevealed = true
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: loadingView
        ColumnLayout {
            objectName: "explainLoading"
            spacing: TravikSpacing.lg
            Column {
                objectName: "explainSkeleton"
                Layout.fillWidth: true
                Layout.margins: TravikSpacing.lg
                spacing: TravikSpacing.sm
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Loading explanation")
                Repeater {
                    model: [0.85, 0.65, 0.4]
                    ExplainSkeletonLine {
                        required property real modelData
                        width: parent.width
                        widthFraction: modelData
                    }
                }
            }
            WorkingStatusLine {
                objectName: "explainWorking"
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.lg
                Layout.rightMargin: TravikSpacing.lg
                startedAt: overlay.viewModel.requestStartedAt
                tiers: overlay.viewModel.loadingTiers()
                showElapsedAfter: 3
            }
            GlassButton {
                objectName: "explainStopButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: TravikSpacing.lg
                visible: overlay.showCancel
                text: qsTr("Cancel")
                color: TravikColor.accent
                onClicked: overlay.cancelExplanation()
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: streamingView
        ColumnLayout {
            objectName: "explainStreaming"
            spacing: 0
            Flickable {
                id: streamScroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: streamText.height + 32
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: TravikScrollBar {}
                // Follows the text as it grows, unless the learner scrolled up.
                property bool following: true
                onMovementEnded: following = contentY >= contentHeight - height - 4
                onContentHeightChanged: if (following && contentHeight > height) contentY = contentHeight - height
                ExplainMarkdownText {
                    id: streamText
                    objectName: "explanationText"
                    x: 16
                    y: 16
                    width: streamScroller.width - 32
                    raw: overlay.viewModel.streamingText
                    trailingCaret: overlay.caret
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Receiving explanation, please wait")
                }
            }
            WorkingStatusLine {
                objectName: "explainStallLine"
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.lg
                Layout.rightMargin: TravikSpacing.lg
                Layout.bottomMargin: TravikSpacing.xs
                startedAt: overlay.viewModel.lastTokenAt
                tiers: overlay.viewModel.stallTiers()
                showElapsedAfter: Infinity
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                visible: overlay.showCancel
                color: TravikColor.surfaceFill
            }
            KeyboardButton {
                objectName: "explainStopButton"
                Layout.fillWidth: true
                implicitHeight: 44
                visible: overlay.showCancel
                Accessible.name: qsTr("Cancel")
                onClicked: overlay.cancelExplanation()
                contentItem: Text {
                    text: qsTr("Cancel")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: TravikFont.body
                    color: TravikColor.danger
                }
            }
        }
    }

    Component {
        id: explanationView
        ColumnLayout {
            objectName: "explainFinished"
            spacing: 0
            Flickable {
                id: finishedScroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: finishedColumn.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: TravikScrollBar {}
                Column {
                    id: finishedColumn
                    x: 16
                    y: 16
                    width: finishedScroller.width - 32
                    spacing: TravikSpacing.sm
                    ExplainMarkdownText {
                        objectName: "explanationText"
                        width: parent.width
                        raw: overlay.viewModel.explanation
                    }
                    ExplainContextPanel {
                        width: parent.width
                        visible: overlay.viewModel.contextInfo.summary !== undefined
                        info: overlay.viewModel.contextInfo
                        expanded: overlay.contextExpanded
                        onToggled: overlay.contextExpanded = !overlay.contextExpanded
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: TravikColor.surfaceFill
            }
            KeyboardButton {
                objectName: "explainAskMoreButton"
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.lg
                Layout.rightMargin: TravikSpacing.lg
                Layout.topMargin: TravikSpacing.sm
                implicitHeight: 44
                Accessible.name: qsTr("Ask more")
                onClicked: overlay.viewModel.showChat = true
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: TravikSpacing.sm
                        SymbolIcon { name: "bubble.left.and.bubble.right"; size: 16; color: TravikColor.accent; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Ask more")
                            textFormat: Text.PlainText
                            font: TravikFont.body
                            color: TravikColor.accent
                        }
                    }
                }
            }
        }
    }

    Component {
        id: chatView
        ExplainChatView {
            viewModel: overlay.viewModel
        }
    }

    Component {
        id: errorView
        ColumnLayout {
            objectName: "explainErrorView"
            spacing: TravikSpacing.lg
            Item { Layout.fillHeight: true }
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "exclamationmark.triangle.fill"
                size: 36
                color: TravikColor.danger
            }
            Text {
                objectName: "explainError"
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.xxl
                Layout.rightMargin: TravikSpacing.xxl
                text: overlay.viewModel.error
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            GlassButton {
                objectName: "explainRetryButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Try Again")
                color: TravikColor.accent
                onClicked: overlay.viewModel.explain()
            }
            Item { Layout.fillHeight: true }
        }
    }
}
