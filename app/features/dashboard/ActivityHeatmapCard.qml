// A year of reviews: one cell per day in week columns, today in the last
// column, brighter for more reviews. The grid keeps its cell size (by
// layout tier); when the card is too narrow the oldest weeks are cut off,
// so the recent ones always show.
import QtQuick
import Travik.UI

DashboardCard {
    id: card

    property var counts: []        // 365 days, oldest first
    property real maxWidth: 680
    property date today: TravikClock.today

    readonly property real cellSize: TravikLayout.layoutTier === "compact" ? 8
                                   : TravikLayout.layoutTier === "regularSmall" ? 10 : 12
    readonly property real gap: 2
    readonly property int total: counts.reduce((sum, c) => sum + c, 0)
    readonly property int maxCount: counts.reduce((m, c) => Math.max(m, c), 0)
    readonly property int todayRow: today.getDay()

    caption: "ACTIVITY"
    objectName: "activityHeatmapCard"
    Accessible.name: "Activity heatmap, " + total + " reviews over past year"
    Accessible.description: "Click to view stats"

    Item {
        width: parent.width
        height: 7 * (card.cellSize + card.gap) - card.gap
        clip: true
        Item {
            id: grid
            x: Math.min(0, parent.width - width)
            width: 53 * (card.cellSize + card.gap) - card.gap
            height: parent.height
            Repeater {
                model: card.counts.length
                Rectangle {
                    required property int index
                    readonly property int position: 52 * 7 + card.todayRow - (card.counts.length - 1 - index)
                    readonly property int count: card.counts[index]
                    visible: position >= 0
                    x: Math.floor(position / 7) * (card.cellSize + card.gap)
                    y: (position % 7) * (card.cellSize + card.gap)
                    width: card.cellSize
                    height: card.cellSize
                    radius: 2
                    color: count <= 0 ? TravikColor.white5
                         : Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b,
                                   0.3 + 0.7 * count / Math.max(card.maxCount, 1))
                }
            }
        }
    }
}
