import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Tutor

// The explain sub-tab: a deck, its cards as plain text with a search, and a
// click that asks for the card's explanation.
Item {
    id: root

    required property ExplainPickerViewModel viewModel
    signal explainRequested(string cardId, string deckId)
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    objectName: "explainPicker"
    Component.onCompleted: viewModel.loadDecks()

    readonly property real columnWidth: Math.max(0, Math.min(560, width - 64))

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: TravikSpacing.xl
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.columnWidth
        spacing: TravikSpacing.sm

        TrBrainSectionLabel { width: header.width; text: "PICK A CARD TO EXPLAIN" }

        TrBrainPickerRow {
            objectName: "deckPickerRow"
            visible: root.viewModel.decks.length > 0
            width: header.width
            icon: "tray.full"
            tint: TravikColor.infoBlue
            title: "Deck"
            items: root.viewModel.decks
            selection: root.viewModel.selectedDeckId
            onSelectionPicked: id => root.viewModel.selectedDeckId = id
        }
        GlassPanel {
            visible: root.viewModel.decks.length === 0
            width: header.width
            height: 52
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: TravikSpacing.lg
                anchors.rightMargin: TravikSpacing.lg
                spacing: TravikSpacing.sm
                TrBrainIconChip { systemName: "tray.full"; tint: TravikColor.infoBlue }
                Text { text: "Deck"; textFormat: Text.PlainText; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                Item { Layout.fillWidth: true }
                Text { text: "No decks yet"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.textTertiary }
            }
        }
        GlassPanel {
            visible: root.viewModel.hasCards
            width: header.width
            height: 48
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: TravikSpacing.lg
                anchors.rightMargin: TravikSpacing.lg
                spacing: TravikSpacing.sm
                SymbolIcon { name: "magnifyingglass"; size: 16; color: TravikColor.accent }
                TextField {
                    id: searchField
                    objectName: "explainSearchField"
                    Layout.fillWidth: true
                    placeholderText: "Search cards"
                    placeholderTextColor: TravikColor.textTertiary
                    text: root.viewModel.search
                    onTextEdited: root.viewModel.search = text
                    font: TravikFont.body
                    color: TravikColor.textPrimary
                    background: null
                }
                ScaleButton {
                    visible: root.viewModel.search !== ""
                    implicitWidth: 24
                    implicitHeight: 24
                    Accessible.name: "Clear search"
                    onClicked: root.viewModel.search = ""
                    contentItem: SymbolIcon { name: "xmark.circle.fill"; size: 14; color: TravikColor.textTertiary }
                }
            }
        }
    }

    Item {
        anchors.top: header.bottom
        anchors.topMargin: TravikSpacing.lg
        anchors.bottom: parent.bottom
        anchors.bottomMargin: TravikSpacing.xl
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.columnWidth
        readonly property string phase: root.viewModel.loadPhase

        BusyIndicator {
            anchors.centerIn: parent
            visible: parent.phase === "loading"
            running: visible
        }
        EmptyStateView {
            objectName: "explainPickerState"
            anchors.fill: parent
            visible: parent.phase === "error" || parent.phase === "noMatches" || parent.phase === "noDecks"
            style: "info"
            icon: parent.phase === "error" ? "exclamationmark.triangle"
                  : parent.phase === "noDecks" ? "lightbulb"
                  : (root.viewModel.search === "" ? "tray" : "magnifyingglass")
            title: parent.phase === "error" ? "Couldn't load cards"
                   : parent.phase === "noDecks" ? "Get explanations"
                   : (root.viewModel.search === "" ? "This deck has no cards" : "No matches")
            bodyText: parent.phase === "error" ? root.viewModel.error
                      : parent.phase === "noDecks" ? "Create a deck with cards, then pick one here and TrBrain will explain it."
                      : (root.viewModel.search === "" ? "Add cards to this deck to explain them."
                                                        : "No cards match \u201C" + root.viewModel.search + "\u201D.")
            mascotMood: parent.phase === "error" ? "worried" : "thinking"
        }
        ListView {
            id: cardList
            objectName: "explainCardList"
            anchors.fill: parent
            visible: parent.phase === "content"
            clip: true
            spacing: TravikSpacing.sm
            model: root.viewModel.filteredCards
            ScrollBar.vertical: TravikScrollBar {}
            // The whole row shrinks and glows while pressed; the row's own
            // button keeps its click.
            delegate: TapPulse {
                id: rowPulse
                required property var modelData
                objectName: "explainCardPulse"
                width: cardList.width
                height: cardRow.implicitHeight
                KeyboardButton {
                    id: cardRow
                    readonly property var modelData: rowPulse.modelData
                    objectName: "explainCardRow"
                    anchors.fill: parent
                    implicitHeight: rowPanel.implicitHeight
                    Accessible.name: "Explain card: " + modelData.front
                    Accessible.description: "Opens an AI explanation"
                    onClicked: root.explainRequested(modelData.id, modelData.deckId)
                    contentItem: GlassPanel {
                        id: rowPanel
                        implicitHeight: rowContent.implicitHeight + 16
                        RowLayout {
                            id: rowContent
                            anchors.fill: parent
                            anchors.leftMargin: TravikSpacing.lg
                            anchors.rightMargin: TravikSpacing.lg
                            spacing: TravikSpacing.lg
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: TravikSpacing.xxs
                                Text {
                                    Layout.fillWidth: true
                                    text: cardRow.modelData.front !== "" ? cardRow.modelData.front : "Untitled card"
                                    textFormat: Text.PlainText
                                    font: TravikFont.bodySemibold
                                    color: TravikColor.textPrimary
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: cardRow.modelData.back !== ""
                                    Layout.fillWidth: true
                                    text: cardRow.modelData.back
                                    textFormat: Text.PlainText
                                    font: TravikFont.footnote
                                    color: TravikColor.textTertiary
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                            TrBrainIconChip { systemName: "lightbulb"; tint: TravikColor.accent }
                        }
                    }
                }
            }
        }
    }
}
