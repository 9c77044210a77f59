// A month calendar of days from today on; `selectedDate` is the chosen day.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

ColumnLayout {
    id: calendar

    property date selectedDate: TravikClock.today
    property date today: TravikClock.today
    property int shownMonth: selectedDate.getMonth()
    property int shownYear: selectedDate.getFullYear()
    signal picked(date day)

    spacing: TravikSpacing.sm
    Accessible.name: "Test date"

    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }
    function beforeToday(day) {
        return new Date(day.getFullYear(), day.getMonth(), day.getDate())
               < new Date(today.getFullYear(), today.getMonth(), today.getDate())
    }
    function move(months) {
        const next = new Date(shownYear, shownMonth + months, 1)
        shownMonth = next.getMonth()
        shownYear = next.getFullYear()
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: Qt.locale().standaloneMonthName(calendar.shownMonth) + " " + calendar.shownYear
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
        ToolbarIconButton {
            objectName: "calendarPreviousMonth"
            systemImage: "chevron.left"
            enabled: calendar.shownYear > calendar.today.getFullYear()
                     || calendar.shownMonth > calendar.today.getMonth()
            Accessible.name: "Previous month"
            onClicked: calendar.move(-1)
        }
        ToolbarIconButton {
            objectName: "calendarNextMonth"
            systemImage: "chevron.right"
            Accessible.name: "Next month"
            onClicked: calendar.move(1)
        }
    }
    DayOfWeekRow {
        Layout.fillWidth: true
        locale: Qt.locale()
        delegate: Text {
            required property string shortName
            text: shortName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.label11Semibold
            color: TravikColor.textMuted
        }
    }
    MonthGrid {
        id: grid
        objectName: "goalMonthGrid"
        Layout.fillWidth: true
        month: calendar.shownMonth
        year: calendar.shownYear
        locale: Qt.locale()
        delegate: AbstractButton {
            id: dayButton
            required property var model
            readonly property bool selectable: model.month === calendar.shownMonth && !calendar.beforeToday(model.date)
            readonly property bool chosen: calendar.sameDay(model.date, calendar.selectedDate)
            objectName: selectable ? "calendarDay_" + model.day : ""
            implicitHeight: 32
            enabled: selectable
            opacity: model.month === calendar.shownMonth ? 1 : 0
            Accessible.name: model.date.toLocaleDateString(Qt.locale(), Locale.LongFormat)
            background: Rectangle {
                anchors.centerIn: parent
                width: 30
                height: 30
                radius: 15
                color: dayButton.chosen ? TravikColor.accent : dayButton.hovered ? TravikColor.surfaceFillStrong : "transparent"
            }
            contentItem: Text {
                text: dayButton.model.day
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TravikFont.label13Medium
                color: dayButton.chosen ? TravikColor.backgroundIndigo
                       : dayButton.selectable ? TravikColor.textPrimary : TravikColor.textMuted
            }
            onClicked: {
                calendar.selectedDate = model.date
                calendar.picked(model.date)
            }
        }
    }
}
