import QtQuick
import Travik.UI

// The state chips "All", "New", "Learning", "Review". A tap on a chip that
// is not chosen emits chosen(value); the chosen chip does nothing ("All" is
// the way back to every state). There is no chip for relearning.
Item {
    id: bar

    property string selectedFilter: ""
    signal chosen(string value)

    readonly property var chips: [
        { label: "All", value: "", color: TravikColor.accent },
        { label: "New", value: "new", color: TravikColor.indigoLight },
        { label: "Learning", value: "learning", color: TravikColor.amber },
        { label: "Review", value: "review", color: TravikColor.emerald }
    ]

    objectName: "filterChipBar"
    implicitHeight: chipRow.implicitHeight + 8

    Row {
        id: chipRow
        anchors { left: parent.left; leftMargin: TravikSpacing.lg; verticalCenter: parent.verticalCenter }
        spacing: TravikSpacing.sm
        Repeater {
            model: bar.chips
            delegate: ScaleButton {
                id: chip
                required property var modelData
                readonly property bool selected: bar.selectedFilter === modelData.value
                objectName: "stateChip_" + (modelData.value === "" ? "all" : modelData.value)
                text: modelData.label
                leftPadding: 14
                rightPadding: 14
                topPadding: TravikSpacing.sm
                bottomPadding: TravikSpacing.sm
                Accessible.checked: selected
                onClicked: if (!selected) bar.chosen(modelData.value)
                contentItem: Text {
                    text: chip.modelData.label
                    textFormat: Text.PlainText
                    font: TravikFont.captionBold
                    color: chip.selected ? TravikColor.black : chip.hovered ? TravikColor.textPrimary : TravikColor.textSecondary
                }
                background: Rectangle {
                    radius: height / 2
                    color: chip.selected ? chip.modelData.color : chip.hovered ? TravikColor.white10 : TravikColor.surfaceFill
                    border.width: 1
                    border.color: chip.selected ? "transparent" : chip.hovered ? TravikColor.white15 : TravikColor.white8
                    Behavior on color { enabled: !TravikAccessibility.reduceMotion; ColorAnimation { duration: TravikMotion.duration("quickFade") } }
                }
            }
        }
    }
}
