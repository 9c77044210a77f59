import QtQuick
import QtQuick.Shapes
import Travik.UI

// A small line chart: values (numbers, oldest first) as a smooth line with
// a dot on each, the y axis labelled at its ends with `labelFor(value)`.
Item {
    id: chart
    property var values: []
    property color color: TravikColor.accent
    property var labelFor: value => String(Math.round(value))
    readonly property real axisWidth: 28
    readonly property real maxValue: Math.max(1, ...values.map(v => Number(v) || 0))
    readonly property var points: values.map((v, i) => ({
        x: axisWidth + 4 + (values.length > 1 ? i * (width - axisWidth - 8) / (values.length - 1) : (width - axisWidth) / 2),
        y: 4 + (height - 8) * (1 - (Number(v) || 0) / maxValue)
    }))
    implicitHeight: 60
    Accessible.ignored: true

    Text {
        y: 0
        width: chart.axisWidth
        text: chart.labelFor(chart.maxValue)
        textFormat: Text.PlainText
        font: TravikFont.make(9, Font.Normal, false)
        color: TravikColor.textTertiary
    }
    Text {
        y: chart.height - height
        width: chart.axisWidth
        text: chart.labelFor(0)
        textFormat: Text.PlainText
        font: TravikFont.make(9, Font.Normal, false)
        color: TravikColor.textTertiary
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: chart.color
            strokeWidth: 2
            fillColor: "transparent"
            PathSvg { path: TravikCharts.lineChartPath(chart.points) }
        }
    }
    Repeater {
        model: chart.points
        Rectangle {
            required property var modelData
            x: modelData.x - 2.5
            y: modelData.y - 2.5
            width: 5
            height: 5
            radius: 2.5
            color: chart.color
        }
    }
}
