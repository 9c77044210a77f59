// Every weak card and weak deck of the collection, with the leech count;
// a card opens its fix. At most 680 wide.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Explanations

Item {
    id: view
    required property WeakSpotsViewModel viewModel
    property var overlays: null
    property var services: null

    function openFix(cardId) {
        if (!overlays) return
        overlays.openSheet(fixComponent, { services: view.services, cardId: cardId,
                                           whenFixed: () => view.viewModel.load() })
    }
    objectName: "weakSpotsView"
    Component {
        id: fixComponent
        RemediationSheet {}
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}
        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 32, 680)
            x: (scroller.width - width) / 2
            y: 24
            spacing: TravikSpacing.lg
            TutorHeader {
                Layout.fillWidth: true
                visible: view.viewModel.loaded
                mood: view.viewModel.weakCards.length > 0 ? "encouraging" : "celebrating"
                title: view.viewModel.weakCards.length > 0 ? qsTr("Let's work through these") : qsTr("Nothing weak right now")
                message: view.viewModel.introText
            }
            Text {
                objectName: "weakSpotsError"
                Layout.fillWidth: true
                visible: view.viewModel.error !== ""
                text: view.viewModel.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.danger
            }
            Rectangle {
                objectName: "weakSpotsLeeches"
                visible: view.viewModel.leechCount > 0
                implicitWidth: leechRow.implicitWidth + 16
                implicitHeight: leechRow.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.15)
                Accessible.name: view.viewModel.leechSpoken
                Row {
                    id: leechRow
                    anchors.centerIn: parent
                    spacing: TravikSpacing.xs
                    SymbolIcon { name: "exclamationmark.triangle.fill"; size: 10; color: TravikColor.danger; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: view.viewModel.leechText
                        textFormat: Text.PlainText
                        font: TravikFont.label10Bold
                        color: TravikColor.danger
                    }
                }
            }
            Repeater {
                model: view.viewModel.weakCards
                WeakCardRow {
                    required property var modelData
                    Layout.fillWidth: true
                    card: modelData
                    onClicked: view.openFix(modelData.cardId)
                }
            }
            Text {
                visible: view.viewModel.weakDecks.length > 0
                text: qsTr("WEAK DECKS")
                textFormat: Text.PlainText
                font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
                color: TravikColor.textTertiary
            }
            Repeater {
                model: view.viewModel.weakDecks
                WeakDeckRow {
                    required property var modelData
                    Layout.fillWidth: true
                    deck: modelData
                }
            }
        }
    }
}
