// "Start from…": pick the first day of a custom range on a month calendar
// (no day after today); "Apply" sets the range from that day through today.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Insights

Rectangle {
    id: sheet

    required property StatsViewModel viewModel
    property date startDate: viewModel.sheetInitialDate()
    property int shownMonth: startDate.getMonth()
    property int shownYear: startDate.getFullYear()
    readonly property date today: TravikClock.today
    signal closeRequested()

    objectName: "startFromSheet"
    color: TravikColor.backgroundIndigo
    radius: TravikRadius.xl
    implicitWidth: Math.max(380, layout.implicitWidth + 48)
    implicitHeight: Math.max(480, layout.implicitHeight + 48)
    Keys.onEscapePressed: closeRequested()

    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }
    function afterToday(day) {
        return new Date(day.getFullYear(), day.getMonth(), day.getDate()) >
               new Date(today.getFullYear(), today.getMonth(), today.getDate())
    }
    function stepMonth(delta) {
        const moved = new Date(shownYear, shownMonth + delta, 1)
        shownMonth = moved.getMonth()
        shownYear = moved.getFullYear()
    }
    function apply() {
        viewModel.setStartDate(startDate)
        closeRequested()
    }

    ColumnLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: TravikSpacing.xl
        spacing: TravikSpacing.xl

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Start from\u2026"
                textFormat: Text.PlainText
                font: TravikFont.heading18
                color: TravikColor.textPrimary
            }
            ToolbarIconButton {
                objectName: "closeStartSheet"
                systemImage: "xmark.circle.fill"
                text: "Close"
                onClicked: sheet.closeRequested()
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Show stats from this date through today."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.body
            color: TravikColor.textSecondary
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            Accessible.name: "Start date"
            RowLayout {
                Layout.fillWidth: true
                ToolbarIconButton {
                    objectName: "previousMonth"
                    systemImage: "chevron.left"
                    text: "Previous month"
                    onClicked: sheet.stepMonth(-1)
                }
                Text {
                    objectName: "shownMonth"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Qt.locale().standaloneMonthName(sheet.shownMonth) + " " + sheet.shownYear
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: TravikColor.textPrimary
                }
                ToolbarIconButton {
                    objectName: "nextMonth"
                    systemImage: "chevron.right"
                    text: "Next month"
                    enabled: new Date(sheet.shownYear, sheet.shownMonth + 1, 1) <= sheet.today
                    onClicked: sheet.stepMonth(1)
                }
            }
            DayOfWeekRow {
                Layout.fillWidth: true
                locale: grid.locale
                delegate: Text {
                    required property string shortName
                    text: shortName
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.caption2
                    color: TravikColor.textTertiary
                }
            }
            MonthGrid {
                id: grid
                objectName: "startMonthGrid"
                Layout.fillWidth: true
                month: sheet.shownMonth
                year: sheet.shownYear
                // The day from the delegate's own year, month and day: the
                // grid's dates are midnights in UTC, another day west of it.
                delegate: Rectangle {
                    id: cell
                    required property var model
                    readonly property date day: new Date(model.year, model.month, model.day)
                    readonly property bool selectable: model.month === grid.month && !sheet.afterToday(day)
                    readonly property bool selected: sheet.sameDay(day, sheet.startDate)
                    objectName: "day_" + model.year + "_" + (model.month + 1) + "_" + model.day
                    implicitWidth: 40
                    implicitHeight: 32
                    radius: TravikRadius.lg
                    color: selected && selectable ? TravikColor.accent : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: Qt.formatDate(day, Qt.ISODate)
                    Text {
                        anchors.centerIn: parent
                        text: cell.model.day
                        textFormat: Text.PlainText
                        font: TravikFont.body
                        opacity: cell.selectable ? 1 : 0.3
                        color: cell.selected ? "black" : TravikColor.textPrimary
                    }
                    TapHandler {
                        enabled: cell.selectable
                        onTapped: sheet.startDate = cell.day
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Range"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            Text {
                objectName: "dayCountPreview"
                text: sheet.viewModel.dayCountLabel(sheet.startDate)
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
        }
        LiquidButton {
            objectName: "applyStartDate"
            Layout.fillWidth: true
            text: "Apply"
            onClicked: sheet.apply()
        }
    }
}
