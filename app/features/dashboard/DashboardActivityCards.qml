// The activity cards: the streak, the year's heatmap and the review
// forecast; the last two open the insights tab.
//
//   viewModel  the screen's DashboardViewModel (its figures)
import QtQuick
import Travik.UI
import Travik.Features.Dashboard

Column {
    id: cards

    required property DashboardViewModel viewModel

    signal statsRequested()

    // A streak that today has not kept yet.
    readonly property bool streakAtRisk: viewModel.streak > 0 && viewModel.studiedToday === 0

    spacing: TravikSpacing.xl
    StreakCard {
        width: parent.width
        streak: cards.viewModel.streak
        longestStreak: cards.viewModel.longestStreak
        // Follows each load: the cards show only with activity, and the
        // figures the card reads change with it (a read whose value went
        // unused would be compiled away, and with it the dependency).
        info: cards.viewModel.hasActivity ? cards.viewModel.streakCard() : ({})
        atRisk: cards.streakAtRisk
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
                counts: cards.viewModel.heatmapCounts
                onClicked: cards.statsRequested()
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
                days: cards.viewModel.forecast
                onClicked: cards.statsRequested()
            }
        }
    }
}
