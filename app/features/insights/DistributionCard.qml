// A ring of four counts with its legend: every slice listed, zeros included.
import QtQuick
import QtQuick.Layouts
import Travik.UI

StatsCard {
    id: card

    property var slices: []
    property string centerLabel: ""

    spacing: 8
    Accessible.role: Accessible.Chart
    Accessible.name: title

    TravikDonutChart {
        anchors.horizontalCenter: parent.horizontalCenter
        slices: card.slices
        centerLabel: card.centerLabel
        size: 160
    }
    Column {
        width: parent.width
        spacing: 4
        Repeater {
            model: card.slices
            RowLayout {
                required property var modelData
                width: parent.width
                spacing: 8
                Rectangle { width: 8; height: 8; radius: 4; color: modelData.color }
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
