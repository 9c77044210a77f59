// One deck with its share of weak cards: "Biology  3/40 weak".
import QtQuick
import QtQuick.Layouts
import Travik.UI

Rectangle {
    id: row
    // weak_deck_for_qml: { deckName, ratio, spoken }
    property var deck: ({})
    objectName: "weakDeckRow"
    implicitHeight: 44
    radius: TravikRadius.md
    color: Qt.rgba(1, 1, 1, 0.036)
    Accessible.role: Accessible.StaticText
    Accessible.name: deck.spoken || ""
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: TravikSpacing.lg
        anchors.rightMargin: TravikSpacing.lg
        spacing: TravikSpacing.sm
        Text {
            Layout.fillWidth: true
            text: row.deck.deckName || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.body
            color: TravikColor.textPrimary
        }
        Text {
            text: row.deck.ratio || ""
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    }
}
