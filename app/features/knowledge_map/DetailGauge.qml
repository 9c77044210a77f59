import QtQuick
import Travik.UI

// A titled percentage with its bar and a description.
Column {
    id: gauge

    property string title: ""
    property string description: ""
    property real fraction: 0  // clamped 0..1
    property string percentText: ""
    property color tint: TravikColor.green

    spacing: TravikSpacing.xs
    Accessible.role: Accessible.ProgressBar
    Accessible.name: title
    Accessible.description: percentText.replace("%", "") + " percent. " + description

    Item {
        width: parent.width
        height: Math.max(label.implicitHeight, value.implicitHeight)
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: gauge.title
            textFormat: Text.PlainText
            font: TravikFont.label11Semibold
            color: TravikColor.textSecondary
        }
        Text {
            id: value
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: gauge.percentText
            textFormat: Text.PlainText
            font: TravikFont.make(16, Font.Bold, false)
            color: gauge.tint
        }
    }
    FractionBar { width: parent.width; fraction: gauge.fraction; tint: gauge.tint }
    Text {
        width: parent.width
        text: gauge.description
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.label11
        color: TravikColor.textMuted
    }
}
