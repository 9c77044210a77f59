import QtQuick
import QtQuick.Shapes
import Travik.UI

// Reviews per day for the user and each friend: a line with a faint area
// under it per person, in the person's colour, and a legend ("you" for the
// user's own line).
//   series: [{ userId, label, colour, points: [{ id, day, count }] }]
Item {
    id: root
    property var series: []
    property int largest: 0
    property int total: 0

    objectName: "friendActivityChart"
    implicitHeight: 200
    Accessible.role: Accessible.Chart
    Accessible.name: "Friend activity chart"
    Accessible.description: total + " total reviews across all friends"

    Text {
        anchors.centerIn: plot
        visible: root.total === 0
        text: "No activity in this window"
        textFormat: Text.PlainText
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }

    Item {
        id: plot
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            bottom: legend.top
            bottomMargin: TravikSpacing.sm
        }
        visible: root.total > 0
        Repeater {
            model: root.series
            Shape {
                id: shape
                required property var modelData
                readonly property var pts: modelData.points
                readonly property color colour: TravikColor[modelData.colourRole]
                function px(i) { return pts.length < 2 ? plot.width / 2 : i * plot.width / (pts.length - 1) }
                function py(i) { return plot.height - (root.largest > 0 ? pts[i].count / root.largest : 0) * plot.height }
                anchors.fill: parent
                ShapePath {
                    strokeWidth: 0
                    strokeColor: "transparent"
                    fillColor: Qt.rgba(shape.colour.r, shape.colour.g, shape.colour.b, 0.1)
                    startX: 0; startY: plot.height
                    PathPolyline {
                        path: {
                            const out = [Qt.point(0, plot.height)]
                            for (let i = 0; i < shape.pts.length; ++i) out.push(Qt.point(shape.px(i), shape.py(i)))
                            out.push(Qt.point(plot.width, plot.height))
                            return out
                        }
                    }
                }
                ShapePath {
                    strokeWidth: 2
                    strokeColor: shape.colour
                    fillColor: "transparent"
                    PathPolyline {
                        path: {
                            const out = []
                            for (let i = 0; i < shape.pts.length; ++i) out.push(Qt.point(shape.px(i), shape.py(i)))
                            return out
                        }
                    }
                }
            }
        }
    }

    Flow {
        id: legend
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        spacing: TravikSpacing.md
        Repeater {
            model: root.series
            Row {
                required property var modelData
                spacing: TravikSpacing.xs
                Rectangle { width: 8; height: 8; radius: TravikRadius.xs; color: TravikColor[modelData.colourRole]; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: modelData.label
                    textFormat: Text.PlainText
                    font: TravikFont.caption2
                    color: TravikColor.textSecondary
                }
            }
        }
    }
}
