// Above the statistics on the overview: the scope picker, the overview
// tiles and the streak block (the dashboard's streak card and the range's
// activity line).
import QtQuick
import Travik.UI
import Travik.Features.Dashboard
import Travik.Features.Insights

Column {
    id: header

    required property InsightsViewModel viewModel
    readonly property var streak: viewModel.streakBlock

    spacing: TravikSpacing.sm

    InsightsScopePicker {
        entries: header.viewModel.scopeMenu
        scopeLabel: header.viewModel.scopeLabel
        onSelected: (deckId) => header.viewModel.selectScope(deckId)
    }
    OverviewTilesPanel {
        width: header.width
        viewModel: header.viewModel
    }
    Column {
        width: header.width
        spacing: TravikSpacing.xs
        StreakCard {
            objectName: "insightsStreakCard"
            width: parent.width
            streak: header.streak.streak
            longestStreak: header.streak.longestStreak
            info: header.streak.card
            atRisk: header.streak.atRisk
        }
        Text {
            objectName: "activitySummary"
            visible: text !== ""
            leftPadding: TravikSpacing.xs
            rightPadding: TravikSpacing.xs
            text: header.streak.activitySummary
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textMuted
        }
    }
}
