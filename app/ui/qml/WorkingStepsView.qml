import QtQuick
import QtQuick.Controls.Basic as Basic
import Travik.UI

// A checklist of steps: done below activeIndex, in progress at it, pending above.
Column {
    id: root
    property var steps: []
    property int activeIndex: 0
    spacing: TravikSpacing.xs
    Repeater {
        model: root.steps
        delegate: Row {
            id: stepRow
            required property var modelData
            required property int index
            readonly property string state: TravikWorking.stepState(index, root.activeIndex)
            spacing: TravikSpacing.sm
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData + ", " + (state === "done" ? "done" : state === "inProgress" ? "in progress" : "pending")
            Item {
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: stepRow.state === "done"
                    name: "checkmark.circle.fill"
                    size: 14
                    color: TravikColor.success
                }
                Basic.BusyIndicator {
                    anchors.fill: parent
                    visible: stepRow.state === "inProgress"
                    running: visible && !TravikAccessibility.reduceMotion
                    palette.dark: TravikColor.accent
                }
                Rectangle {
                    anchors.centerIn: parent
                    visible: stepRow.state === "pending"
                    width: 12
                    height: 12
                    radius: 6
                    color: "transparent"
                    border.width: 1.5
                    border.color: Qt.rgba(TravikColor.textTertiary.r, TravikColor.textTertiary.g, TravikColor.textTertiary.b, 0.5)
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: stepRow.modelData
                textFormat: Text.PlainText
                font.family: TravikFont.family
                font.pixelSize: TravikFont.footnote.pixelSize
                font.weight: stepRow.state === "inProgress" ? Font.DemiBold : Font.Normal
                color: stepRow.state === "done" ? TravikColor.textSecondary
                     : stepRow.state === "inProgress" ? TravikColor.textPrimary : TravikColor.textTertiary
            }
        }
    }
}
