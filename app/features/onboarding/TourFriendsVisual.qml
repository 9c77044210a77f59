// The friends leaderboard in miniature, with a nudge.
import QtQuick
import QtQuick.Layouts
import Travik.UI

TourMockPanel {
    accent: TravikColor.success
    Accessible.role: Accessible.Graphic
    Accessible.name: "A friends leaderboard with a nudge action"

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            TrackedCaption { text: "THIS WEEK"; baseFont: TravikFont.label9Medium }
            Item { Layout.fillWidth: true }
            TourMockPill { text: "Nudge"; tint: TravikColor.blush; filled: true }
        }
        Repeater {
            model: [{ rank: 1, tint: TravikColor.gold, bar: 108 }, { rank: 2, tint: TravikColor.slate, bar: 88 },
                    { rank: 3, tint: TravikColor.orangeLight, bar: 70 }]
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                Text {
                    Layout.preferredWidth: 12
                    text: modelData.rank
                    textFormat: Text.PlainText
                    font: TravikFont.label11Semibold
                    color: modelData.tint
                }
                Rectangle { width: 16; height: 16; radius: TravikRadius.sm; color: Qt.rgba(modelData.tint.r, modelData.tint.g, modelData.tint.b, 0.35) }
                Rectangle { width: modelData.bar; height: 7; radius: 3.5; color: Qt.rgba(0.925, 0.941, 0.980, 0.22) }
                Item { Layout.fillWidth: true }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Compare streaks and reviews with friends \u2014 or send a nudge when they slip."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.label9Medium
            color: TravikColor.textMuted
        }
    }
}
