// Why one card keeps failing and what the tutor proposes instead: the
// diagnosis, what it found, and the proposed cards, each editable; accept
// them (as proposed or as edited) or reject them. Everything goes through
// the card's RemediationViewModel, which the presenter owns. Every text
// from the model or the card is plain text.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Explanations

FocusScope {
    id: view
    required property RemediationViewModel viewModel
    // The working copy of the proposal's cards, and the open editor.
    property var editedCards: []
    property int editingIndex: -1
    property string shownProposalId: ""
    readonly property string phase: viewModel.isLoading ? "loading"
                                  : viewModel.proposal.id !== undefined ? "proposal"
                                  : viewModel.error !== "" ? "error" : "idle"
    readonly property bool hasEdits: viewModel.proposal.id !== undefined && viewModel.hasEdits(editedCards)
    readonly property bool acting: viewModel.isCommitting || viewModel.isRejecting
    readonly property var diagnosis: ({
        atomicity: { symbol: "square.split.2x1.fill", title: "Two facts in one card",
                     text: "This card asks you to remember two separate things at once.", color: TravikColor.warning },
        interference: { symbol: "arrow.triangle.merge", title: "Confusable with a sibling",
                        text: "Another card in the deck is too similar — they compete in memory.", color: TravikColor.danger },
        ambiguity: { symbol: "questionmark.circle.fill", title: "Vague wording",
                     text: "The question doesn't have a clear, single answer.", color: TravikColor.infoBlue },
        encoding: { symbol: "brain.head.profile", title: "Needs a memory hook",
                    text: "There's no vivid hook to anchor this fact in long-term memory.", color: TravikColor.accent }
    })[viewModel.proposal.diagnosis || "encoding"]

    // An accepted fix: the sheet then closes.
    signal fixed()
    signal closeRequested()

    objectName: "remediationProposalView"
    implicitWidth: 640
    implicitHeight: 640
    focus: true
    Keys.onEscapePressed: closeRequested()
    Shortcut { sequence: "Ctrl+W"; onActivated: view.closeRequested() }

    // The editor's "Done": the new working copy rebuilds the card panels,
    // the saving one among them, so it is the last thing done here.
    function saveEdit(index, front, back) {
        editingIndex = -1
        editedCards = viewModel.withSavedEdit(editedCards, index, front, back)
    }
    // A new proposal replaces the working copy and closes the editor.
    function takeProposal() {
        const id = viewModel.proposal.id || ""
        if (id === shownProposalId) return
        shownProposalId = id
        editedCards = id !== "" ? viewModel.proposal.cards.slice() : []
        editingIndex = -1
    }
    Connections {
        target: view.viewModel
        function onChanged() { view.takeProposal() }
        function onApplied(ok) {
            if (!ok) return
            view.fixed()
            view.closeRequested()
        }
        function onRejected(ok) { if (ok) view.closeRequested() }
    }
    Component.onCompleted: takeProposal()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: TravikSpacing.lg
            Text {
                Layout.fillWidth: true
                text: qsTr("Fix This Card")
                textFormat: Text.PlainText
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            KeyboardButton {
                objectName: "remediationCloseButton"
                implicitWidth: closeLabel.implicitWidth + 16
                implicitHeight: 32
                onClicked: view.closeRequested()
                Accessible.name: qsTr("Close")
                contentItem: Text {
                    id: closeLabel
                    text: qsTr("Close")
                    textFormat: Text.PlainText
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: view.phase === "loading" ? loadingPhase
                           : view.phase === "proposal" ? proposalPhase
                           : view.phase === "error" ? errorPhase : null
        }
    }

    Component {
        id: loadingPhase
        ColumnLayout {
            objectName: "remediationLoading"
            spacing: TravikSpacing.xl
            Accessible.name: qsTr("Analyzing card. Please wait.")
            Item { Layout.fillHeight: true }
            TutorHeader {
                Layout.fillWidth: true
                Layout.margins: TravikSpacing.xl
                mood: "thinking"
                title: qsTr("Let me look at this one")
                message: qsTr("I'm reading your review history for this card to work out why it keeps slipping.")
            }
            IndeterminateBar { Layout.fillWidth: true; Layout.leftMargin: 48; Layout.rightMargin: 48 }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: errorPhase
        ColumnLayout {
            objectName: "remediationError"
            spacing: TravikSpacing.xl
            Item { Layout.fillHeight: true }
            TutorHeader {
                Layout.fillWidth: true
                Layout.margins: TravikSpacing.xl
                mood: "sad"
                title: qsTr("I couldn't work this one out")
                message: view.viewModel.error
            }
            GlassButton {
                objectName: "remediationRetryButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Try Again")
                color: TravikColor.accent
                onClicked: view.viewModel.generate()
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: proposalPhase
        Flickable {
            id: scroller
            clip: true
            contentHeight: content.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}
            ColumnLayout {
                id: content
                objectName: "remediationProposal"
                width: Math.min(scroller.width - 32, 680)
                x: (scroller.width - width) / 2
                y: 24
                spacing: TravikSpacing.xl

                TutorHeader {
                    Layout.fillWidth: true
                    mood: "encouraging"
                    layout: "row"
                    title: qsTr("Here's why this card keeps slipping")
                    message: qsTr("It isn't you — the card itself is working against you. I've drafted a replacement; accept it or keep the original.")
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: diagnosisColumn.implicitHeight + 32
                    radius: TravikRadius.lg
                    color: Qt.rgba(Qt.color(view.diagnosis.color).r, Qt.color(view.diagnosis.color).g, Qt.color(view.diagnosis.color).b, 0.06)
                    border.width: 1
                    border.color: Qt.rgba(Qt.color(view.diagnosis.color).r, Qt.color(view.diagnosis.color).g, Qt.color(view.diagnosis.color).b, 0.18)
                    ColumnLayout {
                        id: diagnosisColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: TravikSpacing.sm
                        Rectangle {
                            objectName: "remediationDiagnosisChip"
                            implicitWidth: chipRow.implicitWidth + 16
                            implicitHeight: chipRow.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(Qt.color(view.diagnosis.color).r, Qt.color(view.diagnosis.color).g, Qt.color(view.diagnosis.color).b, 0.15)
                            Accessible.name: qsTr("Diagnosis: ") + view.diagnosis.title
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: TravikSpacing.xs
                                SymbolIcon { name: view.diagnosis.symbol; size: 12; color: view.diagnosis.color }
                                Text {
                                    text: view.diagnosis.title.toUpperCase()
                                    textFormat: Text.PlainText
                                    font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
                                    color: view.diagnosis.color
                                }
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: view.diagnosis.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.label13Semibold
                            color: TravikColor.textPrimary
                        }
                        SectionLabel { text: qsTr("WHAT I FOUND") }
                        Text {
                            objectName: "remediationRationale"
                            Layout.fillWidth: true
                            text: view.viewModel.proposal.rationale || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.body
                            color: TravikColor.textSecondary
                        }
                    }
                }

                SectionLabel { text: qsTr("MY SUGGESTED FIX") }

                Repeater {
                    model: view.editedCards
                    delegate: ProposedCardPanel {
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        card: modelData
                        position: index
                        editing: view.editingIndex === index
                        viewModel: view.viewModel
                        onEditRequested: view.editingIndex = index
                        onEditCancelled: view.editingIndex = -1
                        onEditSaved: (front, back) => view.saveEdit(index, front, back)
                    }
                }

                Text {
                    objectName: "remediationApplyError"
                    Layout.fillWidth: true
                    visible: view.viewModel.error !== "" && !view.acting
                    text: view.viewModel.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.footnote
                    color: TravikColor.danger
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.sm
                    PrimaryCtaButton {
                        objectName: "remediationAcceptButton"
                        Layout.fillWidth: true
                        implicitHeight: 48
                        enabled: !view.acting
                        opacity: view.viewModel.isCommitting ? 0.5 : 1
                        text: view.hasEdits ? qsTr("Accept Edited") : qsTr("Accept")
                        Accessible.name: view.hasEdits ? qsTr("Accept edited cards") : qsTr("Accept proposed cards")
                        onClicked: view.viewModel.apply(view.hasEdits ? view.editedCards : [])
                        background: GradientFill {
                            radius: 14
                            colors: [TravikColor.violet, TravikColor.indigo]
                        }
                        contentItem: Text {
                            text: view.viewModel.isCommitting ? qsTr("Applying…") : (view.hasEdits ? qsTr("Accept Edited") : qsTr("Accept"))
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font: TravikFont.bodySemibold
                            color: "white"
                        }
                    }
                    KeyboardButton {
                        objectName: "remediationRejectButton"
                        Layout.fillWidth: true
                        implicitHeight: 40
                        enabled: !view.acting
                        Accessible.name: qsTr("Reject and dismiss proposal")
                        onClicked: view.viewModel.reject()
                        contentItem: Text {
                            text: qsTr("Reject")
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font: TravikFont.label14Bold
                            color: TravikColor.danger
                            opacity: parent.enabled ? 1 : 0.5
                        }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    visible: (view.viewModel.proposal.sourceModel || "") !== ""
                    text: qsTr("Generated by ") + (view.viewModel.proposal.sourceModel || "")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    font: TravikFont.label10
                    color: TravikColor.textMuted
                }
            }
        }
    }

    component SectionLabel: Text {
        textFormat: Text.PlainText
        font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
        color: TravikColor.textTertiary
    }
}
