// The headline tiles: REVIEWS, RETENTION, STREAK, BEST and, with study
// time, TIME. One row, or 3 + 2 on a compact window when TIME is there.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Insights

Column {
    id: tiles

    required property StatsViewModel viewModel
    readonly property bool twoRows: TravikLayout.layoutTier === "compact" && viewModel.hasTimeStats
    readonly property var bandColors: ({ success: TravikColor.success, warning: TravikColor.warning,
                                         danger: TravikColor.danger, neutral: TravikColor.textSecondary })
    readonly property var entries: {
        const list = [
            { value: viewModel.reviewsText, label: "REVIEWS", color: TravikColor.textPrimary },
            { value: viewModel.retentionText, label: "RETENTION", color: bandColors[viewModel.retentionBand] },
            { value: String(viewModel.currentStreak), label: "STREAK", color: TravikColor.warning },
            { value: String(viewModel.longestStreak), label: "BEST", color: TravikColor.textPrimary }
        ]
        if (viewModel.hasTimeStats) list.push({ value: viewModel.timeText, label: "TIME", color: TravikColor.violet })
        return list
    }

    objectName: "statsTiles"
    spacing: TravikSpacing.sm

    Repeater {
        model: tiles.twoRows ? [tiles.entries.slice(0, 3), tiles.entries.slice(3)] : [tiles.entries]
        RowLayout {
            required property var modelData
            width: tiles.width
            spacing: TravikSpacing.sm
            Repeater {
                model: parent.modelData
                StatsOverviewCard {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    value: modelData.value
                    label: modelData.label
                    valueColor: modelData.color
                }
            }
        }
    }
}
