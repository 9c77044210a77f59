// One of the hardest formula cards: its plain front, difficulty and recall;
// a tap opens Browse on that card.
import QtQuick
import Travik.UI

ScaleButton {
    id: button

    property var row: ({})

    padding: TravikSpacing.sm
    Accessible.name: row.accessibleLabel || ""
    Accessible.description: "Opens Browse filtered to this card"

    background: Rectangle {
        radius: TravikRadius.lg
        color: Qt.rgba(1, 1, 1, 0.06 * 0.6)
    }
    contentItem: Item {
        implicitHeight: lines.implicitHeight
        SymbolIcon {
            id: glyph
            anchors.verticalCenter: parent.verticalCenter
            name: "function"
            size: 11
            color: TravikColor.warning
        }
        Column {
            id: lines
            x: glyph.width + 16
            width: parent.width - x - 32
            spacing: TravikSpacing.xxs
            Text {
                width: parent.width
                text: button.row.text || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
            Text {
                width: parent.width
                text: button.row.numbers || ""
                textFormat: Text.PlainText
                font: TravikFont.label11
                color: TravikColor.textTertiary
            }
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 11
            color: TravikColor.textTertiary
        }
    }
}
