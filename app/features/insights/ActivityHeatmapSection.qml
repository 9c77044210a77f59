// "Activity": the last 371 days as a heatmap, with its Less…More legend.
import QtQuick
import Travik.UI
import Travik.Features.Insights

StatsCard {
    id: card

    required property StatsViewModel viewModel
    readonly property string layoutTier: TravikLayout.layoutTier
    readonly property real cellSize: layoutTier === "compact" ? 10 : layoutTier === "regularSmall" ? 12 : 14
    readonly property real gap: layoutTier === "regularLarge" ? 3 : 2

    title: "Activity"
    objectName: "activityCard"

    Flickable {
        width: parent.width
        height: heatmap.implicitHeight
        contentWidth: Math.max(width, heatmap.implicitWidth)
        contentX: Math.max(0, contentWidth - width)
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        YearHeatmap {
            id: heatmap
            objectName: "statsHeatmap"
            x: Math.max(0, (parent.width - implicitWidth) / 2)
            counts: card.viewModel.heatmapCounts
            cellSize: card.cellSize
            gap: card.gap
            endDate: TravikClock.today
            showsMonthLabels: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "Activity heatmap, last year"
            Accessible.description: card.viewModel.heatmapTotalText
        }
    }
    Row {
        anchors.right: parent.right
        spacing: TravikSpacing.xs
        Accessible.ignored: true
        Text { text: "Less"; textFormat: Text.PlainText; font: TravikFont.label9; color: TravikColor.slate; anchors.verticalCenter: parent.verticalCenter }
        Repeater {
            model: 5
            Rectangle {
                required property int index
                width: card.cellSize
                height: card.cellSize
                radius: 2
                color: index === 0 ? Qt.rgba(1, 1, 1, 0.05)
                     : Qt.rgba(TravikColor.indigoLight.r, TravikColor.indigoLight.g, TravikColor.indigoLight.b,
                               card.viewModel.legendOpacity(index))
            }
        }
        Text { text: "More"; textFormat: Text.PlainText; font: TravikFont.label9; color: TravikColor.slate; anchors.verticalCenter: parent.verticalCenter }
    }
}
