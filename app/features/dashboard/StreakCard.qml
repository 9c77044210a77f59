// The streak: its flame and tier, the days to the next tier, the longest
// streak, and the last 30 days as a strip in which a full week without a
// gap (today included) shows as one merged bar. Plain inputs, so the
// dashboard and the insights tab show the same card: `info` is the map of
// streak_card_info().
import QtQuick
import Travik.UI

DashboardCard {
    id: card

    property int streak: 0
    property int longestStreak: 0
    property var info: ({})
    property bool atRisk: false

    caption: "STREAK"
    showsChevron: false
    objectName: "streakCard"
    Accessible.name: info.summary || ""

    Column {
        width: parent.width
        spacing: 10
        Row {
            spacing: TravikSpacing.md
            LiveFlame {
                anchors.verticalCenter: parent.verticalCenter
                streak: card.streak
                atRisk: card.atRisk
                size: 30
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "streakDays"
                    text: card.streak + " " + (card.info.unit || "")
                    font: TravikFont.rounded22Bold
                    color: TravikColor.textPrimary
                }
                Text {
                    text: (card.info.tierName || "") + (card.info.hint ? "  \u00b7  " + card.info.hint : "")
                    font: TravikFont.label12Medium
                    color: TravikColor.textTertiary
                }
            }
        }
        Text {
            text: "Longest " + card.longestStreak
            font: TravikFont.label12
            color: TravikColor.textMuted
        }
        Item {
            id: strip
            width: parent.width
            height: 14
            readonly property var days: card.info.days || []
            readonly property real cell: Math.max((width - 3 * (days.length - 1)) / Math.max(days.length, 1), 1)
            Repeater {
                model: strip.days.length
                Rectangle {
                    required property int index
                    readonly property bool inMergedWeek: !!card.info.fullWeek && index >= strip.days.length - 7
                    visible: !inMergedWeek
                    x: index * (strip.cell + 3)
                    width: strip.cell
                    height: strip.height
                    radius: 3
                    color: strip.days[index] ? TravikColor.orange : TravikColor.white8
                }
            }
            Rectangle {
                objectName: "fullWeekBar"
                visible: !!card.info.fullWeek
                x: (strip.days.length - 7) * (strip.cell + 3)
                width: 7 * strip.cell + 18
                height: strip.height
                radius: 7
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: TravikColor.amber }
                    GradientStop { position: 1; color: TravikColor.orange }
                }
            }
        }
        Text {
            text: card.info.caption || ""
            font: TravikFont.label11
            color: TravikColor.textMuted
        }
    }
}
