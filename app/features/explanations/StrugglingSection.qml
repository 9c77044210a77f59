// The statistics screen's weak spots: how many cards are weak, the leech
// count, the five weakest cards (each opens its fix), "See all" from six
// on, and the weakest decks.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Explanations

ColumnLayout {
    id: section
    required property WeakSpotsViewModel viewModel
    property var services: null
    property var overlays: null
    signal seeAllRequested()

    function openFix(cardId) {
        if (!overlays) return
        overlays.openSheet(fixComponent, { services: section.services, cardId: cardId,
                                           whenFixed: () => section.viewModel.load() })
    }
    objectName: "strugglingSection"
    visible: viewModel.weakCards.length > 0 || viewModel.weakDecks.length > 0
    spacing: TravikSpacing.lg
    Component {
        id: fixComponent
        RemediationSheet {}
    }

    ColumnLayout {
        spacing: TravikSpacing.xs
        Text {
            text: qsTr("What You're Struggling On")
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "strugglingCount"
            text: section.viewModel.countText
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    }
    Row {
        visible: section.viewModel.leechCount > 0
        spacing: TravikSpacing.xs
        Accessible.name: section.viewModel.leechSpoken
        SymbolIcon { name: "exclamationmark.triangle.fill"; size: 11; color: TravikColor.danger; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: section.viewModel.leechText
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1 })
            color: TravikColor.danger
        }
    }
    ColumnLayout {
        visible: section.viewModel.weakCards.length > 0
        Layout.fillWidth: true
        spacing: TravikSpacing.sm
        Text {
            text: qsTr("WEAK CARDS")
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
            color: TravikColor.textTertiary
        }
        Repeater {
            model: section.viewModel.weakCards.slice(0, 5)
            WeakCardRow {
                required property var modelData
                Layout.fillWidth: true
                card: modelData
                onClicked: section.openFix(modelData.cardId)
            }
        }
        ScaleButton {
            objectName: "strugglingSeeAllButton"
            visible: section.viewModel.weakCards.length >= 6
            Layout.fillWidth: true
            text: qsTr("See all ") + section.viewModel.weakCards.length + qsTr(" weak cards")
            Accessible.description: qsTr("Opens the full weak spots screen")
            onClicked: section.seeAllRequested()
            contentItem: Row {
                leftPadding: TravikSpacing.sm
                topPadding: TravikSpacing.xs
                bottomPadding: TravikSpacing.xs
                spacing: TravikSpacing.xs
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("See all ") + section.viewModel.weakCards.length + qsTr(" weak cards")
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: TravikColor.accent
                }
                SymbolIcon { name: "chevron.right"; size: 12; color: TravikColor.accent; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
    ColumnLayout {
        visible: section.viewModel.weakDecks.length > 0
        Layout.fillWidth: true
        spacing: TravikSpacing.sm
        Text {
            text: qsTr("WEAKEST DECKS")
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
            color: TravikColor.textTertiary
        }
        Repeater {
            model: section.viewModel.weakDecks
            WeakDeckRow {
                required property var modelData
                Layout.fillWidth: true
                deck: modelData
            }
        }
    }
}
