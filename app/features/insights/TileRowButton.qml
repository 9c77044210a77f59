// One badge row of the overview panel: the badge, the name on one line, a
// line of numbers and a chevron.
import QtQuick
import Travik.UI

ScaleButton {
    id: button

    property var row: ({})
    readonly property color tint: row.tint === "danger" ? TravikColor.danger
                                : row.tint === "success" ? TravikColor.success : TravikColor.warning

    padding: TravikSpacing.sm
    Accessible.name: row.accessibleLabel || ""
    Accessible.description: row.accessibleHint || ""

    background: Rectangle {
        radius: TravikRadius.lg
        color: Qt.rgba(1, 1, 1, 0.06 * 0.6)
        border.width: 1
        border.color: TravikColor.surfaceFillStrong
    }
    contentItem: Item {
        implicitHeight: lines.implicitHeight
        Column {
            id: lines
            width: parent.width - 32
            spacing: TravikSpacing.xs
            Rectangle {
                width: badge.implicitWidth + 8
                height: badge.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.15)
                Text {
                    id: badge
                    anchors.centerIn: parent
                    text: button.row.badge || ""
                    textFormat: Text.PlainText
                    font.family: TravikFont.label10Bold.family
                    font.pixelSize: TravikFont.label10Bold.pixelSize
                    font.bold: true
                    font.letterSpacing: 1
                    color: button.tint
                }
            }
            Text {
                width: parent.width
                text: button.row.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
            Text {
                width: parent.width
                text: button.row.numbers || ""
                textFormat: Text.PlainText
                font: TravikFont.label11
                color: TravikColor.textTertiary
            }
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 11
            color: TravikColor.textTertiary
        }
    }
}
