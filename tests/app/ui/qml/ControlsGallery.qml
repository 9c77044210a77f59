import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// Every form control of the design system once, on the window background,
// with a plain Controls field and button for comparison.
Rectangle {
    id: gallery
    width: 720
    height: 560
    color: TravikColor.deepNavy
    property alias textField: textField
    property alias textArea: textArea
    property alias toggle: toggle
    property alias segmented: segmented
    property alias combo: combo
    property alias menu: menu
    property alias plainField: plainField
    property alias plainButton: plainButton
    property alias scrollBar: scrollBar

    GlassPanel {
        x: 24; y: 24
        width: 672
        height: 512
        tier: "medium"

        Column {
            x: 24; y: 24
            width: 300
            spacing: 14
            TravikTextField { id: textField; width: parent.width; placeholderText: "Deck name" }
            TravikTextField { width: parent.width; text: "Spanish verbs" }
            TravikTextField { width: parent.width; echoMode: TextInput.Password; text: "1234"; placeholderText: "PIN" }
            TravikTextArea { id: textArea; width: parent.width; height: 80; placeholderText: "Notes" }
            TravikToggle { id: toggle; width: parent.width; text: "Reminders"; checked: true }
            TravikToggle { width: parent.width; text: "Sounds" }
            TravikToggle { width: parent.width; text: "Disabled"; enabled: false }
        }
        Column {
            x: 348; y: 24
            width: 300
            spacing: 14
            TravikSegmentedControl { id: segmented; width: parent.width; segments: ["Day", "Week", "Month"]; currentIndex: 1 }
            TravikComboBox { id: combo; width: parent.width; model: ["FSRS-6", "SM-2 replay"] }
            TextField { id: plainField; width: parent.width; placeholderText: "Plain field" }
            Button { id: plainButton; text: "Plain button" }
            Rectangle {
                width: parent.width
                height: 120
                radius: 12
                color: TravikColor.white5
                clip: true
                Flickable {
                    id: flick
                    anchors.fill: parent
                    contentHeight: 400
                    ScrollBar.vertical: TravikScrollBar { id: scrollBar; policy: ScrollBar.AlwaysOn }
                    Text {
                        x: 12; y: 8
                        text: "Scrolling text\n".repeat(20)
                        color: TravikColor.textSecondary
                        font: TravikFont.body
                    }
                }
            }
            TravikMenu {
                id: menu
                TravikMenuItem { text: "Rename" }
                TravikMenuItem { text: "Move to…" }
                TravikMenuItem { text: "Delete"; destructive: true }
            }
        }
    }
}
