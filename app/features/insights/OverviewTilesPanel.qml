// The overview panel: where the learner is weakest and strongest (topics
// from the knowledge index, or decks from the weak spots), the struggling
// question type and the hardest formula cards. Each row opens Browse
// filtered to what it names. Its first showing loads decks, tiles and weak
// spots.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Insights

GlassPanel {
    id: panel

    required property InsightsViewModel viewModel
    readonly property string tileState: viewModel.tileState

    objectName: "overviewTiles"
    tier: "heavy"
    implicitHeight: column.implicitHeight + 48
    Accessible.role: Accessible.Grouping
    Accessible.name: "Overview"

    Component.onCompleted: viewModel.appearOverview()

    Column {
        id: column
        x: 24
        y: 24
        width: panel.width - 48
        spacing: TravikSpacing.lg

        Item {
            width: parent.width
            height: Math.max(titles.implicitHeight, chip.visible ? chip.implicitHeight : 0)
            Column {
                id: titles
                width: parent.width - (chip.visible ? chip.implicitWidth + 8 : 0)
                spacing: TravikSpacing.xs
                Text {
                    text: "Overview"
                    textFormat: Text.PlainText
                    font: TravikFont.label15Semibold
                    color: TravikColor.textPrimary
                }
                Text {
                    width: parent.width
                    text: "Hardest and easiest topics, and formula-heavy cards"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
            }
            IndexStatusChip {
                id: chip
                anchors.right: parent.right
                viewModel: panel.viewModel
            }
        }

        Item {
            visible: panel.tileState === "loading"
            width: parent.width
            height: visible ? 60 : 0
            BusyIndicator {
                anchors.centerIn: parent
                running: parent.visible
                palette.dark: TravikColor.accent
            }
        }
        Text {
            objectName: "tilesEmpty"
            visible: panel.tileState === "empty"
            width: parent.width
            text: "Not enough review history yet to surface insights."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
        Column {
            visible: panel.tileState === "tiles"
            width: parent.width
            spacing: TravikSpacing.sm
            Repeater {
                model: panel.viewModel.tileRows
                TileRowButton {
                    required property var modelData
                    required property int index
                    objectName: "tileRow_" + index
                    width: parent.width
                    row: modelData
                    onClicked: panel.viewModel.openInBrowser(modelData.filter)
                }
            }
            Column {
                visible: panel.viewModel.formulaRows.length > 0
                width: parent.width
                spacing: TravikSpacing.xs
                Text {
                    text: "HARDEST FORMULA CARDS"
                    textFormat: Text.PlainText
                    font.family: TravikFont.label10Bold.family
                    font.pixelSize: TravikFont.label10Bold.pixelSize
                    font.bold: true
                    font.letterSpacing: 1.2
                    color: TravikColor.textTertiary
                }
                Repeater {
                    model: panel.viewModel.formulaRows
                    FormulaRowButton {
                        required property var modelData
                        required property int index
                        objectName: "formulaRow_" + index
                        width: parent.width
                        row: modelData
                        onClicked: panel.viewModel.openInBrowser({ cardId: modelData.cardId })
                    }
                }
            }
        }
    }
}
