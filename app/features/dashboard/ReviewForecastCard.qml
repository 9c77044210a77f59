// The cards due on each of the coming days; an overloaded day (well above
// the average of the busy ones) is drawn red.
import QtQuick
import Travik.UI

DashboardCard {
    id: card

    property var days: []          // { date, count, overloaded }
    readonly property real chartHeight: TravikLayout.layoutTier === "compact" ? 100 : 180
    readonly property int maxCount: days.reduce((m, d) => Math.max(m, d.count), 0)
    readonly property int total: days.reduce((s, d) => s + d.count, 0)

    caption: "REVIEW FORECAST"
    objectName: "reviewForecastCard"
    Accessible.name: days.length === 0 ? "Review forecast \u2014 no cards scheduled"
                   : "Review forecast \u2014 " + total + " cards over " + days.length + " days. Click to view stats."

    // "Mon" for a day key; the key's last three characters when it is no date.
    function dayLabel(key) {
        const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(key)
        if (!parts) return key.slice(-3)
        const date = new Date(Number(parts[1]), Number(parts[2]) - 1, Number(parts[3]))
        return isNaN(date.getTime()) ? key.slice(-3) : Qt.locale().dayName(date.getDay(), Locale.ShortFormat)
    }

    Row {
        width: parent.width
        height: card.chartHeight + 16
        spacing: TravikSpacing.sm
        Repeater {
            model: card.days
            Item {
                required property var modelData
                width: (parent.width - (card.days.length - 1) * 8) / Math.max(card.days.length, 1)
                height: parent.height
                Rectangle {
                    anchors.bottom: label.top
                    anchors.bottomMargin: TravikSpacing.xs
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 36)
                    height: card.maxCount > 0 ? Math.max(2, (card.chartHeight - 20) * modelData.count / card.maxCount) : 2
                    radius: 6
                    color: modelData.overloaded ? TravikColor.destructive : TravikColor.violet
                    Behavior on height { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: TravikMotion.duration("standardEase") } }
                }
                Text {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: card.maxCount > 0 ? 4 + (card.chartHeight - 20) * modelData.count / card.maxCount + 16 : 22
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: modelData.count > 0
                    text: String(modelData.count)
                    font: TravikFont.label9
                    color: TravikColor.textTertiary
                }
                Text {
                    id: label
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.dayLabel(modelData.date)
                    font: TravikFont.label9
                    color: TravikColor.textTertiary
                }
            }
        }
    }
}
