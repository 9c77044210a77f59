import QtQuick
import Travik.UI

// One row of a cluster's breakdown: label, subtitle and, when it has a
// value, its bar and percentage; opens the browser filtered to the row.
ScaleButton {
    id: rowButton

    required property var row  // a detail row: label, subtitle, value*, filter
    property color tint: TravikColor.green

    height: box.height
    Accessible.name: row.label + ", " + row.subtitle
    Accessible.description: "Opens Browse filtered to this"
    contentItem: Item {}

    Rectangle {
        id: box
        width: parent.width
        height: texts.implicitHeight + 16
        radius: TravikRadius.lg
        color: Qt.rgba(1, 1, 1, 0.036)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.10)

        Column {
            id: texts
            x: 8; y: 8
            width: parent.width - 16 - percent.width - chevron.width - 32
            spacing: TravikSpacing.xs
            Text {
                width: parent.width
                text: rowButton.row.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
            Text {
                width: parent.width
                text: rowButton.row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: TravikFont.label11
                color: TravikColor.textTertiary
            }
            FractionBar {
                visible: rowButton.row.valuePresent
                width: parent.width
                fraction: rowButton.row.valuePresent ? rowButton.row.valueFraction : 0
                tint: rowButton.tint
            }
        }
        Text {
            id: percent
            anchors.right: chevron.left
            anchors.rightMargin: TravikSpacing.lg
            anchors.verticalCenter: parent.verticalCenter
            visible: rowButton.row.valuePresent
            text: rowButton.row.valuePresent ? rowButton.row.valueText : ""
            textFormat: Text.PlainText
            font: TravikFont.make(12, Font.Bold, false)
            color: rowButton.tint
        }
        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: TravikSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 11
            color: TravikColor.textTertiary
        }
    }
}
