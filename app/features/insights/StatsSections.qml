// The figures of a loaded range, in their entrance order: the tiles,
// "Review Activity", the two rings (when either has data), "Activity" and
// the time leaderboard (when any card has answer time). The chart cards
// shrink and glow while pressed.
import QtQuick
import Travik.UI
import Travik.Features.Insights

Column {
    id: sections

    required property StatsViewModel viewModel
    readonly property var stagger: viewModel.staggerIndices
    signal openCard(string cardId)

    objectName: "statsSections"
    spacing: TravikSpacing.xl

    StaggerItem {
        index: sections.stagger.tiles
        width: sections.width
        StatsTiles { width: parent.width; viewModel: sections.viewModel }
    }
    StaggerItem {
        index: sections.stagger.reviewActivity
        width: sections.width
        TapPulse {
            objectName: "reviewActivityPulse"
            width: parent.width
            StatsCard {
                objectName: "reviewActivityCard"
                width: parent.width
                title: "Review Activity"
                TravikBarChart {
                    objectName: "reviewActivityChart"
                    width: parent.width
                    data: sections.viewModel.reviewHistory
                    chartHeight: 200
                    dateRange: sections.viewModel.chartDateRange === undefined ? null : sections.viewModel.chartDateRange
                }
            }
        }
    }
    StaggerItem {
        index: sections.stagger.rating
        width: sections.width
        visible: sections.viewModel.showsDistributions
        TapPulse {
            objectName: "ratingDistributionPulse"
            width: parent.width
            DistributionCard {
                objectName: "ratingDistributionCard"
                width: parent.width
                title: "Rating Distribution"
                slices: sections.viewModel.ratingSlices
                centerLabel: "Total"
            }
        }
    }
    StaggerItem {
        index: sections.stagger.state
        width: sections.width
        visible: sections.viewModel.showsDistributions
        TapPulse {
            objectName: "cardStatePulse"
            width: parent.width
            DistributionCard {
                objectName: "cardStateCard"
                width: parent.width
                title: "Card State"
                slices: sections.viewModel.stateSlices
                centerLabel: "Cards"
            }
        }
    }
    StaggerItem {
        index: sections.stagger.heatmap
        width: sections.width
        TapPulse {
            objectName: "activityPulse"
            width: parent.width
            ActivityHeatmapSection { width: parent.width; viewModel: sections.viewModel }
        }
        StaggerItem {
            index: sections.stagger.leaderboard
            width: sections.width
            visible: sections.viewModel.rankedCardCount > 0
            TimeLeaderboard {
                width: parent.width
                viewModel: sections.viewModel
                onOpenCard: (cardId) => sections.openCard(cardId)
            }
        }
    }
}
