import QtQuick
import Travik.UI

// Review activity: one violet bar per day, a count axis with about four
// grid lines and about six "Mar 5" date labels.
// data: list of { id, date (Date), count }; dateRange: null or { from, to } (Dates).
Item {
    id: root
    property var data: []
    property real chartHeight: 160
    property var dateRange: null
    readonly property int total: {
        let sum = 0
        for (let i = 0; i < data.length; ++i) sum += data[i].count
        return sum
    }
    height: chartHeight
    implicitHeight: chartHeight
    implicitWidth: 320
    Accessible.role: Accessible.Chart
    Accessible.name: "Review activity chart, " + data.length + " days"
    Accessible.description: total + " total reviews"

    readonly property real dayMs: 86400000
    function dayStart(d) { return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime() }
    readonly property var domain: {
        if (dateRange) return { from: dayStart(dateRange.from), to: dayStart(dateRange.to) + dayMs }
        if (data.length === 0) { const t = dayStart(new Date()); return { from: t - 6 * dayMs, to: t + dayMs } }
        let lo = Infinity, hi = -Infinity
        for (let i = 0; i < data.length; ++i) {
            const t = dayStart(data[i].date)
            lo = Math.min(lo, t); hi = Math.max(hi, t)
        }
        return { from: lo, to: hi + dayMs }
    }
    readonly property real maxCount: {
        let m = 0
        for (let i = 0; i < data.length; ++i) m = Math.max(m, data[i].count)
        return m
    }
    // About four "nice" ticks from zero.
    readonly property var yTicks: {
        const top = Math.max(maxCount, 1)
        const raw = top / 4
        const mag = Math.pow(10, Math.floor(Math.log10(raw)))
        const step = [1, 2, 5, 10].map(f => f * mag).find(s => s >= raw) || raw
        const ticks = []
        for (let v = 0; v <= top + step * 0.001; v += step) ticks.push(v)
        if (ticks[ticks.length - 1] < top) ticks.push(ticks[ticks.length - 1] + step)
        return ticks.map(v => Math.round(v))
    }
    onDataChanged: plot.requestPaint()
    onDateRangeChanged: plot.requestPaint()

    Canvas {
        id: plot
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const left = 28, bottom = 16, top = 4
            const w = width - left, h = height - bottom - top
            const yMax = root.yTicks[root.yTicks.length - 1] || 1
            ctx.font = "9px Inter"
            ctx.fillStyle = TravikColor.slateDeep
            ctx.strokeStyle = TravikColor.white4
            ctx.lineWidth = 1
            for (const v of root.yTicks) {
                const y = top + h - v / yMax * h
                ctx.beginPath(); ctx.moveTo(left, y); ctx.lineTo(width, y); ctx.stroke()
                ctx.fillText(String(v), 0, y + 3)
            }
            const span = root.domain.to - root.domain.from
            const days = Math.max(1, Math.round(span / root.dayMs))
            const slot = w / days
            ctx.fillStyle = Qt.rgba(0x8b / 255, 0x7c / 255, 0xf6 / 255, 0.85)
            for (let i = 0; i < root.data.length; ++i) {
                const t = root.dayStart(root.data[i].date)
                if (t < root.domain.from || t >= root.domain.to) continue
                const x = left + (t - root.domain.from) / root.dayMs * slot + slot * 0.15
                const bh = root.data[i].count / yMax * h
                ctx.fillRect(x, top + h - bh, Math.max(1, slot * 0.7), bh)
            }
            ctx.fillStyle = TravikColor.slateDeep
            const labels = Math.min(6, days)
            for (let i = 0; i < labels; ++i) {
                const day = Math.floor(i * days / labels)
                const date = new Date(root.domain.from + day * root.dayMs)
                ctx.fillText(date.toLocaleDateString(Qt.locale(), "MMM d"), left + day * slot, height - 3)
            }
        }
    }
}
