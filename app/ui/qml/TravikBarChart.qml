import QtQuick
import Travik.UI

// Review activity: one violet bar per day, a count axis with about four
// grid lines and about six "Mar 5" date labels.
// data: DailyReviewStat values or { id, date (Date), count }; dateRange:
// null or { from, to } (Dates, both days included).
Item {
    id: root
    property var data: []
    property real chartHeight: 160
    property var dateRange: null
    readonly property var layout: TravikCharts.barChartLayout(data, dateRange)
    // Space of the count labels on the leading side and of the date labels below.
    readonly property real countAxisWidth: 28
    readonly property real dateAxisHeight: 16

    height: chartHeight
    implicitHeight: chartHeight
    implicitWidth: 320
    Accessible.role: Accessible.Chart
    Accessible.name: layout.accessibilityLabel
    Accessible.description: layout.accessibilityValue

    onLayoutChanged: plot.requestPaint()

    // `data` above is the chart's input and hides Item's list of children,
    // so the plot is put in place through `children`.
    children: [Canvas {
        id: plot
        objectName: "barPlot"
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const layout = root.layout
            const left = root.countAxisWidth, top = 4
            const plotWidth = width - left, plotHeight = height - root.dateAxisHeight - top
            const marks = layout.countMarks
            const highest = marks[marks.length - 1] || 1
            const slot = plotWidth / Math.max(1, layout.dayCount)

            ctx.font = TravikFont.label9.pixelSize + "px '" + TravikFont.family + "'"
            ctx.lineWidth = 1
            for (const mark of marks) {
                const y = top + plotHeight - mark / highest * plotHeight
                ctx.strokeStyle = TravikColor.white4
                ctx.beginPath(); ctx.moveTo(left, y); ctx.lineTo(width, y); ctx.stroke()
                ctx.fillStyle = TravikColor.slateDeep
                ctx.fillText(String(mark), 0, y + 3)
            }

            ctx.fillStyle = Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.85)
            for (const bar of layout.bars) {
                const barHeight = bar.count / highest * plotHeight
                if (barHeight <= 0) continue
                const x = left + bar.day * slot + slot * 0.15
                const barWidth = Math.max(1, slot * 0.7)
                const radius = Math.min(3, barWidth / 2, barHeight / 2)
                ctx.beginPath()
                ctx.roundedRect(x, top + plotHeight - barHeight, barWidth, barHeight, radius, radius)
                ctx.fill()
            }

            ctx.fillStyle = TravikColor.slateDeep
            for (const label of layout.dateLabels)
                ctx.fillText(label.text, left + label.day * slot, height - 3)
        }
    }]
}
