// A ring of four counts with its legend: every slice listed, zeros included.
//   slices: [{ id, label, value, colorRole }], colorRole a TravikColor name
import QtQuick
import QtQuick.Layouts
import Travik.UI

StatsCard {
    id: card

    property var slices: []
    property string centerLabel: ""
    readonly property var paintedSlices: slices.map(function(s) {
        return { id: s.id, label: s.label, value: s.value, color: TravikColor[s.colorRole] }
    })

    spacing: TravikSpacing.sm
    Accessible.role: Accessible.Chart
    Accessible.name: title

    TravikDonutChart {
        anchors.horizontalCenter: parent.horizontalCenter
        slices: card.paintedSlices
        centerLabel: card.centerLabel
        size: 160
    }
    Column {
        width: parent.width
        spacing: TravikSpacing.xs
        Repeater {
            model: card.paintedSlices
            RowLayout {
                required property var modelData
                width: parent.width
                spacing: TravikSpacing.sm
                Rectangle {
                    objectName: "legendSwatch_" + modelData.label
                    width: 8
                    height: 8
                    radius: TravikRadius.xs
                    color: modelData.color
                }
                Text {
                    Layout.fillWidth: true
                    text: modelData.label
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
                Text {
                    objectName: "legendValue_" + modelData.label
                    text: String(Math.floor(modelData.value))
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textPrimary
                }
            }
        }
    }
}
