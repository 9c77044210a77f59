// The audit of one deck, as a sheet: its weak cards (found without a
// model) with a summary, or the words for a deck with none; a card opens
// its fix. Opened with { services, deckId, deckName }.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Explanations

FocusScope {
    id: sheet
    property var services: null
    property var overlays: null
    property string deckId: ""
    property string deckName: ""
    property DeckAuditViewModel viewModel: DeckAuditViewModel {
        services: sheet.services
        deckId: sheet.deckId
    }
    readonly property string phase: viewModel.isLoading ? "loading"
                                  : viewModel.hasReport ? (viewModel.candidates.length > 0 ? "candidates" : "clean")
                                  : viewModel.error !== "" ? "error" : "idle"
    signal closeRequested()

    function openFix(cardId) {
        if (!overlays) return
        overlays.openSheet(fixComponent, { services: sheet.services, cardId: cardId,
                                           whenFixed: () => sheet.viewModel.audit() })
    }

    objectName: "deckAuditView"
    implicitWidth: 640
    implicitHeight: 620
    focus: true
    Keys.onEscapePressed: closeRequested()
    Shortcut { sequence: "Ctrl+W"; onActivated: sheet.closeRequested() }
    Component.onCompleted: viewModel.audit()

    Component {
        id: fixComponent
        RemediationSheet {}
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: TravikSpacing.lg
        spacing: TravikSpacing.md
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: qsTr("Audit Deck")
                textFormat: Text.PlainText
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            LiquidIconButton {
                objectName: "deckAuditCloseButton"
                systemImage: "xmark"
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                Accessible.name: qsTr("Close")
                onClicked: sheet.closeRequested()
            }
        }
        Text {
            Layout.fillWidth: true
            visible: sheet.deckName !== ""
            text: sheet.deckName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: sheet.phase === "loading" ? loading
                           : sheet.phase === "candidates" ? candidates
                           : sheet.phase === "clean" ? clean
                           : sheet.phase === "error" ? failed : null
        }
    }

    Component {
        id: loading
        ColumnLayout {
            objectName: "deckAuditLoading"
            Accessible.name: qsTr("Auditing deck. Please wait.")
            Item { Layout.fillHeight: true }
            TutorHeader {
                Layout.fillWidth: true
                mood: "thinking"
                title: qsTr("Going through the whole deck")
                message: qsTr("I'm checking every card against your review history to find the ones that are quietly slipping.")
            }
            IndeterminateBar { Layout.fillWidth: true; Layout.leftMargin: 48; Layout.rightMargin: 48 }
            Item { Layout.fillHeight: true }
        }
    }
    Component {
        id: candidates
        ListView {
            objectName: "deckAuditList"
            clip: true
            spacing: TravikSpacing.sm
            model: sheet.viewModel.candidates
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}
            header: Column {
                width: ListView.view.width
                spacing: TravikSpacing.sm
                bottomPadding: TravikSpacing.md
                TutorHeader {
                    width: parent.width
                    mood: "encouraging"
                    layout: "row"
                    title: qsTr("Here's what's slipping")
                    message: qsTr("These are the cards fighting you hardest. Click any one and I'll tell you why — and offer a fix.")
                }
                // The summary card: what the audit found, and where from.
                Rectangle {
                    objectName: "deckAuditSummaryCard"
                    width: parent.width
                    implicitHeight: summaryColumn.implicitHeight + 32
                    radius: 16
                    color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.06)
                    border.width: 1
                    border.color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.18)
                    Column {
                        id: summaryColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: TravikSpacing.sm
                        Row {
                            spacing: TravikSpacing.xs
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "stethoscope"
                                size: 12
                                color: TravikColor.accent
                            }
                            Text {
                                objectName: "deckAuditEyebrow"
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("DECK AUDIT")
                                textFormat: Text.PlainText
                                font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
                                color: TravikColor.accent
                            }
                        }
                        Text {
                            objectName: "deckAuditSummary"
                            width: parent.width
                            text: sheet.viewModel.summaryText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.label13Semibold
                            color: TravikColor.textPrimary
                        }
                        Text {
                            objectName: "deckAuditHistoryLine"
                            width: parent.width
                            text: qsTr("Every finding below comes from your own review history — no guesswork.")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.body
                            color: TravikColor.textSecondary
                        }
                    }
                }
                Text {
                    text: qsTr("WEAK CARDS")
                    textFormat: Text.PlainText
                    font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
                    color: TravikColor.textTertiary
                }
            }
            delegate: WeakCardRow {
                required property var modelData
                width: ListView.view.width
                card: modelData
                onClicked: sheet.openFix(modelData.cardId)
            }
        }
    }
    Component {
        id: clean
        ColumnLayout {
            objectName: "deckAuditClean"
            Item { Layout.fillHeight: true }
            TutorHeader {
                Layout.fillWidth: true
                mood: "celebrating"
                title: qsTr("Nothing weak here — nice work")
                message: sheet.viewModel.cleanText
            }
            Item { Layout.fillHeight: true }
        }
    }
    Component {
        id: failed
        ColumnLayout {
            objectName: "deckAuditError"
            spacing: TravikSpacing.lg
            Item { Layout.fillHeight: true }
            TutorHeader {
                Layout.fillWidth: true
                mood: "sad"
                title: qsTr("I couldn't get through the deck")
                message: sheet.viewModel.error
            }
            GlassButton {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Try Again")
                color: TravikColor.accent
                onClicked: sheet.viewModel.audit()
            }
            Item { Layout.fillHeight: true }
        }
    }
}
