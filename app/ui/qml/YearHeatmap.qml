import QtQuick
import QtQuick.Controls
import Travik.UI

// Daily counts as a grid of squares, one per day in columns of seven, oldest
// first, up to 53 columns (371 days); the last count is `endDate`. The grid
// keeps its full 53 × 7 size however few days there are. Squares shade with
// the count against the busiest day; hovering one shows
// "<date>: <n> reviews". Month names sit above the columns where a month
// begins (never above the first). Fades in once on screen.
Item {
    id: root
    property var counts: []
    property real cellSize: 10
    property real gap: 2
    property date endDate: TravikClock.today
    property bool showsMonthLabels: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    property bool isRevealed: false
    readonly property alias grid: grid
    // The hovered square's "<date>: <n> reviews", or "".
    readonly property string tooltipText: grid.hoveredIndex >= 0 ? grid.tooltipAt(grid.hoveredIndex) : ""

    implicitWidth: grid.implicitWidth
    implicitHeight: column.implicitHeight
    Component.onCompleted: if (!reduceMotion) isRevealed = true

    Column {
        id: column
        spacing: 2 * root.gap
        opacity: root.isRevealed || root.reduceMotion ? 1 : 0
        Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "entranceCurve" } }

        Item {
            objectName: "heatmapMonths"
            visible: root.showsMonthLabels
            width: grid.implicitWidth
            height: root.cellSize
            Accessible.ignored: true
            Repeater {
                model: root.showsMonthLabels ? grid.monthLabels : []
                Text {
                    required property var modelData
                    x: modelData.x
                    text: modelData.text
                    textFormat: Text.PlainText
                    font: TravikFont.label9
                    // Lighter than the deep slate so the names read on the dark
                    // background.
                    color: TravikColor.slate
                }
            }
        }

        YearHeatmapGrid {
            id: grid
            objectName: "heatmapGrid"
            width: implicitWidth
            height: implicitHeight
            counts: (root.counts || []).map(function(c) { return Math.floor(Number(c) || 0) })
            cellSize: root.cellSize
            gap: root.gap
            endDate: root.endDate
            fillColor: TravikColor.indigoLight

            HoverHandler { id: hover }
            readonly property int hoveredIndex: hover.hovered ? indexAt(hover.point.position.x, hover.point.position.y) : -1
            ToolTip.visible: hoveredIndex >= 0
            ToolTip.text: root.tooltipText
            ToolTip.delay: 300
        }
    }
}
