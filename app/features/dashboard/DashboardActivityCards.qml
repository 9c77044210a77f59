// The activity cards: the streak, the year's heatmap and the review
// forecast; the last two open the insights tab.
//
//   view  the DashboardView
import QtQuick
import Travik.UI

Column {
    id: cards

    required property Item view

    spacing: TravikSpacing.xl
    StreakCard {
        width: parent.width
        streak: cards.view.viewModel.streak
        longestStreak: cards.view.viewModel.longestStreak
        info: { cards.view.viewModel.streak; cards.view.viewModel.longestStreak; cards.view.viewModel.heatmapCounts
                return cards.view.viewModel.streakCard() }
        atRisk: cards.view.streakAtRisk
    }
    // Both cards shrink and glow while pressed and tilt towards the
    // pointer; their own clicks still open the insights tab.
    TiltOnHover {
        objectName: "activityHeatmapTilt"
        width: parent.width
        height: heatmapCard.implicitHeight
        TapPulse {
            objectName: "activityHeatmapPulse"
            anchors.fill: parent
            ActivityHeatmapCard {
                id: heatmapCard
                anchors.fill: parent
                counts: cards.view.viewModel.heatmapCounts
                onClicked: cards.view.statsRequested()
            }
        }
    }
    TiltOnHover {
        objectName: "reviewForecastTilt"
        width: parent.width
        height: forecastCard.implicitHeight
        TapPulse {
            objectName: "reviewForecastPulse"
            anchors.fill: parent
            ReviewForecastCard {
                id: forecastCard
                anchors.fill: parent
                days: cards.view.viewModel.forecast
                onClicked: cards.view.statsRequested()
            }
        }
    }
}
