import QtQuick
import QtQuick.Shapes
import Travik.UI

// A line chart over `points` ({ x, y } maps, or plain values whose x is
// their index) with a fixed y range: the line and, with fillArea, the area
// under it drawn as Catmull-Rom (0.5) paths, value marks at the leading edge
// with grid lines (their text from `labelFor`), the x values below unless
// showXLabels is off, and a dot on each point with showPoints. With
// animateChanges, new y values of the same points move there along the
// motion token's curve; with reduce motion, or when the points themselves
// change, the chart shows the new values at once.
Item {
    id: chart

    property var points: []
    property real yMin: 0
    property real yMax: 100
    property bool fillArea: false
    property color lineColor: TravikColor.violet
    property int yMarkCount: 5
    property var labelFor: value => String(Math.round(value))
    property bool showXLabels: true
    property bool showPoints: false
    property bool animateChanges: false
    property string motionToken: "standardEase"

    readonly property real axisWidth: 28
    readonly property real axisHeight: showXLabels ? 14 : 4
    readonly property var plotted: {
        const list = []
        const source = points || []
        for (let i = 0; i < source.length; ++i) {
            const p = source[i]
            const isPoint = p !== null && typeof p === "object"
            const x = isPoint ? Number(p.x) : i
            const y = isPoint ? Number(p.y) : Number(p)
            if (isFinite(x) && isFinite(y)) list.push({ x: x, y: y })
        }
        return list
    }
    // The moving values: `fromPoints` blended into `targetPoints` (the
    // plotted values, taken over when they change) by `blend`. The shown
    // values never read `plotted` themselves: the change handler below
    // writes what they read, which inside their own evaluation would loop.
    property var fromPoints: []
    property var targetPoints: []
    property real blend: 1
    readonly property var shownPoints: blended(fromPoints, targetPoints, blend)
    Component.onCompleted: {
        targetPoints = plotted
        fromPoints = plotted
    }

    function samePlaces(a, b) {
        if (a.length !== b.length) return false
        for (let i = 0; i < a.length; ++i) {
            if (a[i].x !== b[i].x) return false
        }
        return true
    }
    function blended(from, to, t) {
        if (t >= 1 || !samePlaces(from, to)) return to
        return to.map((p, i) => ({ x: p.x, y: from[i].y + (p.y - from[i].y) * t }))
    }
    onPlottedChanged: {
        const current = blended(fromPoints, targetPoints, blend)
        targetPoints = plotted
        valueMotion.stop()
        if (animateChanges && !TravikAccessibility.reduceMotion && plotted.length > 0 && samePlaces(current, plotted)) {
            fromPoints = current
            blend = 0
            valueMotion.start()
        } else {
            fromPoints = plotted
            blend = 1
        }
    }
    MotionAnimation {
        id: valueMotion
        target: chart
        property: "blend"
        from: 0
        to: 1
        token: chart.motionToken
    }

    readonly property real xMin: plotted.length > 0 ? plotted[0].x : 0
    readonly property real xMax: plotted.length > 0 ? plotted[plotted.length - 1].x : 1
    readonly property real plotWidth: Math.max(width - axisWidth, 1)
    readonly property real plotHeight: Math.max(height - axisHeight, 1)

    function px(x) { return axisWidth + (xMax > xMin ? (x - xMin) / (xMax - xMin) : 0.5) * plotWidth }
    function py(y) {
        const span = yMax > yMin ? yMax - yMin : 1
        const clamped = Math.min(Math.max(y, yMin), yMax)
        return plotHeight - (clamped - yMin) / span * plotHeight
    }
    readonly property var pixelPoints: shownPoints.map(p => ({ x: px(p.x), y: py(p.y) }))
    readonly property string linePath: TravikCharts.lineChartPath(pixelPoints)
    readonly property string areaPath: pixelPoints.length < 2 ? ""
        : linePath + " L " + pixelPoints[pixelPoints.length - 1].x + " " + py(yMin)
          + " L " + pixelPoints[0].x + " " + py(yMin) + " Z"

    implicitHeight: 120

    Repeater {
        model: chart.yMarkCount
        Item {
            required property int index
            readonly property real value: chart.yMin + index * (chart.yMax - chart.yMin) / Math.max(chart.yMarkCount - 1, 1)
            width: chart.width
            y: chart.py(value)
            Rectangle {
                x: chart.axisWidth
                width: chart.plotWidth
                height: 1
                color: TravikColor.surfaceFillStrong
                opacity: 0.4
            }
            Text {
                width: chart.axisWidth - 4
                y: -height / 2
                text: chart.labelFor(parent.value)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                font.pixelSize: 9
                color: TravikColor.textTertiary
            }
        }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            fillColor: chart.fillArea ? Qt.rgba(chart.lineColor.r, chart.lineColor.g, chart.lineColor.b, 0.12) : "transparent"
            PathSvg { path: chart.areaPath }
        }
        ShapePath {
            strokeColor: chart.lineColor
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: chart.linePath }
        }
    }

    Repeater {
        model: chart.showPoints ? chart.pixelPoints : []
        Rectangle {
            required property var modelData
            x: modelData.x - 2.5
            y: modelData.y - 2.5
            width: 5
            height: 5
            radius: 2.5
            color: chart.lineColor
        }
    }

    Repeater {
        model: chart.showXLabels ? chart.plotted : []
        Text {
            required property var modelData
            x: chart.px(modelData.x) - width / 2
            y: chart.plotHeight + 2
            text: Math.round(modelData.x)
            textFormat: Text.PlainText
            font.pixelSize: 9
            color: TravikColor.textTertiary
        }
    }
}
