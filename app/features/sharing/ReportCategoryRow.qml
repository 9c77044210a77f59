// One category row of the import report: its symbol and badge in the
// status colour, its count line, and a click that opens the list of its
// warnings (at most 320 high, scrolling inside). Odd rows carry a faint
// stripe; a divider follows every row but the last.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    id: row

    // { title, badge, summary, warnings: [{ summary, detail }] }
    required property var category
    required property int position
    property bool last: false
    property bool expanded: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    // By badge: clean, warning, failed.
    readonly property var badgeTexts: ["All clean", "Has warnings", "Failed"]
    readonly property var badgeSymbols: ["checkmark.circle.fill", "exclamationmark.triangle.fill", "xmark.circle.fill"]
    readonly property var badgeColors: [TravikColor.success, TravikColor.warning, TravikColor.danger]
    // By position: cards, note types, media, reviews, scheduling.
    readonly property var categorySymbols: ["rectangle.stack.fill", "square.stack.fill", "photo", "arrow.clockwise",
                                            "chart.bar.fill"]
    readonly property color statusColor: badgeColors[category.badge]

    objectName: "reportRow" + position
    spacing: 0

    KeyboardButton {
        objectName: "reportRowButton"
        Layout.fillWidth: true
        implicitHeight: Math.max(72, line.implicitHeight + 32)
        Accessible.name: row.category.title + ": " + row.category.summary + ". Click to view details."
        onClicked: row.expanded = !row.expanded
        background: Rectangle { color: row.position % 2 === 1 ? Qt.rgba(1, 1, 1, 0.02) : "transparent" }
        contentItem: RowLayout {
            id: line
            spacing: TravikSpacing.lg
            SymbolIcon {
                Layout.preferredWidth: 36
                name: row.categorySymbols[row.position] || "square.stack"
                size: 24
                color: row.statusColor
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.xxs
                Text {
                    text: row.category.title
                    font: TravikFont.bodySemibold
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "reportRowSummary"
                    Layout.fillWidth: true
                    text: row.category.summary
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
            ReportPill {
                objectName: "reportRowBadge"
                small: true
                icon: row.badgeSymbols[row.category.badge]
                label: row.badgeTexts[row.category.badge]
                tint: row.statusColor
            }
            SymbolIcon {
                name: "chevron.down"
                size: 16
                color: TravikColor.textMuted
                rotation: row.expanded ? 180 : 0
                Behavior on rotation {
                    enabled: !row.reduceMotion
                    NumberAnimation { duration: TravikMotion.duration("softCurve"); easing.type: Easing.OutCubic }
                }
            }
        }
    }

    GlassPanel {
        objectName: "reportRowDetails"
        visible: row.expanded && row.category.warnings.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.lg
        Layout.rightMargin: TravikSpacing.lg
        Layout.bottomMargin: TravikSpacing.sm
        implicitHeight: Math.min(320, details.implicitHeight + 48)
        Flickable {
            anchors.fill: parent
            anchors.margins: TravikSpacing.xl
            clip: true
            contentHeight: details.implicitHeight
            ScrollBar.vertical: TravikScrollBar { policy: ScrollBar.AsNeeded }
            Column {
                id: details
                width: parent.width
                spacing: TravikSpacing.sm
                Repeater {
                    model: row.category.warnings
                    delegate: Column {
                        id: warning
                        required property var modelData
                        width: details.width
                        spacing: TravikSpacing.xxs
                        Text {
                            objectName: "reportWarningSummary"
                            width: parent.width
                            text: warning.modelData.summary
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.body
                            color: TravikColor.textPrimary
                        }
                        Text {
                            objectName: "reportWarningDetail"
                            visible: text !== ""
                            width: parent.width
                            text: warning.modelData.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.footnote
                            color: TravikColor.textTertiary
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        visible: !row.last
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Qt.rgba(TravikColor.textMuted.r, TravikColor.textMuted.g, TravikColor.textMuted.b, 0.2)
    }
}
