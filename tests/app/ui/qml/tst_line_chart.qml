import QtQuick
import QtTest
import Travik.UI

// The line chart's move to new values: along the motion curve when asked,
// at once with reduce motion, when not asked, or when the points change.
TestCase {
    id: testCase
    name: "LineChartMotion"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: chartComponent
        TravikLineChart { width: 300; height: 120; yMin: 0; yMax: 100 }
    }

    // Points bound to a holder's list, as a card's interval history binds
    // them, under a column shown once the list has two entries.
    Component {
        id: boundChart
        Column {
            id: holder
            property var values: []
            readonly property alias chart: bound
            visible: values.length >= 2
            width: 300
            TravikLineChart {
                id: bound
                width: parent.width
                height: 60
                points: holder.values
                yMax: Math.max(1, ...holder.values.map(v => Number(v) || 0))
                showXLabels: false
                showPoints: true
            }
        }
    }

    function init() { failOnWarning(/.*/) }
    function cleanup() { TravikAccessibility.reduceMotion = false }

    function week(values) { return values.map((v, i) => ({ x: i, y: v })) }
    function shownY(chart) { return chart.shownPoints.map(p => p.y) }

    function test_new_values_of_the_same_days_move_there_in_steps() {
        const chart = createTemporaryObject(chartComponent, testCase, { animateChanges: true })
        chart.points = week([80, 80, 80])
        compare(shownY(chart), [80, 80, 80], "the first values show at once")
        chart.points = week([40, 60, 80])
        // Under way the line lies between the old and the new values.
        tryVerify(() => chart.shownPoints[0].y < 80 && chart.shownPoints[0].y > 40, 2000)
        verify(chart.shownPoints[1].y >= 60 && chart.shownPoints[1].y <= 80)
        compare(chart.shownPoints[2].y, 80)
        tryVerify(() => chart.shownPoints[0].y === 40, 3000)
        compare(shownY(chart), [40, 60, 80])
        compare(chart.pixelPoints[0].y, chart.py(40))
    }

    function test_a_change_during_the_move_starts_from_where_the_line_is() {
        const chart = createTemporaryObject(chartComponent, testCase, { animateChanges: true })
        chart.points = week([100, 100])
        chart.points = week([0, 0])
        tryVerify(() => chart.shownPoints[0].y < 90 && chart.shownPoints[0].y > 10, 2000)
        const where = chart.shownPoints[0].y
        chart.points = week([100, 100])
        // No jump back to the old end: the line goes on from where it was.
        verify(Math.abs(chart.shownPoints[0].y - where) < 20, chart.shownPoints[0].y + " from " + where)
        tryVerify(() => chart.shownPoints[0].y === 100, 3000)
    }

    function test_the_new_values_show_at_once_data() {
        return [
            { tag: "reduce motion", animate: true, reduce: true, next: [40, 60, 80] },
            { tag: "not asked to move", animate: false, reduce: false, next: [40, 60, 80] },
            { tag: "other days", animate: true, reduce: false, next: [40, 60] },
            { tag: "no values left", animate: true, reduce: false, next: [] },
        ]
    }
    function test_the_new_values_show_at_once(data) {
        TravikAccessibility.reduceMotion = data.reduce
        const chart = createTemporaryObject(chartComponent, testCase, { animateChanges: data.animate })
        chart.points = week([80, 80, 80])
        chart.points = week(data.next)
        compare(shownY(chart), data.next)
        wait(100)
        compare(shownY(chart), data.next)
    }

    // Values arriving after the chart exists, or with it, show without a
    // binding loop (which the log would report on every card opened).
    function test_bound_values_show_without_a_binding_loop() {
        const later = createTemporaryObject(boundChart, testCase)
        later.values = [1, 3, 7]
        compare(shownY(later.chart), [1, 3, 7])
        later.values = [1, 3, 8]
        compare(shownY(later.chart), [1, 3, 8])
        const atOnce = createTemporaryObject(boundChart, testCase, { values: [2, 4] })
        compare(shownY(atOnce.chart), [2, 4])
    }
}
