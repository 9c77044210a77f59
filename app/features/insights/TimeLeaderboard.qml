// "Time Leaderboard": the five cards with the most answer time, whatever the
// range; a row opens the card.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Insights

StatsCard {
    id: card

    required property StatsViewModel viewModel
    signal openCard(string cardId)

    title: "Time Leaderboard"
    objectName: "timeLeaderboard"

    Text {
        text: "Your most time-consuming cards"
        textFormat: Text.PlainText
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
    Column {
        width: parent.width
        spacing: TravikSpacing.xs
        Repeater {
            model: card.viewModel.leaderboard
            ScaleButton {
                id: row
                required property var modelData
                required property int index
                objectName: "leaderboardRow_" + index
                width: parent.width
                leftPadding: TravikSpacing.sm
                rightPadding: TravikSpacing.sm
                topPadding: TravikSpacing.xs
                bottomPadding: TravikSpacing.xs
                Accessible.name: modelData.accessibleLabel
                Accessible.description: "Opens Browse filtered to this card"
                onClicked: card.openCard(modelData.cardId)
                background: Rectangle {
                    radius: TravikRadius.lg
                    color: TravikColor.surfaceFill
                    opacity: 0.6
                }
                contentItem: RowLayout {
                    spacing: TravikSpacing.sm
                    Text {
                        objectName: "leaderboardFront"
                        Layout.fillWidth: true
                        text: row.modelData.front
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: TravikFont.body
                        color: TravikColor.textPrimary
                    }
                    Text {
                        Layout.leftMargin: TravikSpacing.sm
                        text: row.modelData.durationText
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textTertiary
                    }
                    SymbolIcon { name: "chevron.right"; size: 11; color: TravikColor.textTertiary }
                }
            }
        }
    }
}
