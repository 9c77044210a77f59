// The chosen deck's own screen beside the deck column, in place of the
// overview, under a bar whose back returns to the overview. The screen
// builds the deck's screen into `slot`.
//
//   backTitle  what the back button says it returns to
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: beside

    required property string backTitle
    readonly property Item slot: detailContent
    // The bar's way back to the overview, the first stop.
    readonly property Item backStop: backButton

    signal backRequested()

    objectName: "deckDetailColumn"

    Item {
        id: detailBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 44
        KeyboardButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: TravikSpacing.lg
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            padding: 6
            opacity: pressed ? 0.6 : (hovered ? 0.85 : 1.0)
            Accessible.name: "Back to decks"
            onClicked: beside.backRequested()
            contentItem: Row {
                spacing: TravikSpacing.xs
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.left"
                    size: 13
                    bold: true
                    color: TravikColor.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: beside.backTitle
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: TravikColor.accent
                }
            }
            background: Item {}
        }
    }
    Item {
        id: detailContent
        anchors.top: detailBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
