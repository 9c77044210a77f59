// The "Notifications" panel: four reminder kinds behind the permission
// gate, the reminder hour, quiet hours and, after a refusal, the hint.
import QtQuick
import Travik.UI
import Travik.Shell
import Travik.Features.Settings

Column {
    id: panel

    property AppServices services: null
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property NotificationSettingsViewModel vm: NotificationSettingsViewModel { services: panel.services }

    width: parent ? parent.width : 0
    spacing: 10

    component Divider: Rectangle {
        width: panel.width - 32
        x: 16
        height: 1
        color: TravikColor.surfaceStroke
    }
    component HourRow: Row {
        id: hourRow
        property string label: ""
        property int hour: 0
        signal picked(int hour)
        width: panel.width
        Text {
            width: hourRow.width - hourPicker.width
            anchors.verticalCenter: parent.verticalCenter
            text: hourRow.label
            textFormat: Text.PlainText
            color: TravikColor.textPrimary
            font: TravikFont.body
        }
        TravikComboBox {
            id: hourPicker
            objectName: "hour:" + hourRow.label
            width: Math.min(160, hourRow.width / 2)
            model: panel.vm.hourLabels
            currentIndex: Math.max(0, Math.min(23, hourRow.hour))
            Accessible.name: hourRow.label
            onActivated: index => hourRow.picked(index)
        }
    }
    // The optional groups fade in and out unless motion is reduced.
    component Optional: Column {
        property bool shown: false
        width: panel.width
        spacing: 10
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { enabled: !panel.reduceMotion; NumberAnimation { duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutCubic } }
    }

    SettingsSwitch {
        text: "Daily review reminder"
        caption: "Travik nudges you once a day to keep the streak."
        checked: panel.vm.dailyReminderEnabled
        onToggled: on => { checked = Qt.binding(() => panel.vm.dailyReminderEnabled); panel.vm.setKindEnabled(NotificationSettingsViewModel.DailyReminder, on) }
    }
    Optional {
        shown: panel.vm.dailyReminderEnabled
        Divider {}
        HourRow { label: "Reminder time"; hour: panel.vm.dailyReminderHour; onPicked: h => panel.vm.setDailyReminderHour(h) }
    }
    Divider {}
    SettingsSwitch {
        text: "Streak at risk"
        caption: "Late-evening warning when today isn't reviewed yet."
        checked: panel.vm.streakAtRiskEnabled
        onToggled: on => { checked = Qt.binding(() => panel.vm.streakAtRiskEnabled); panel.vm.setKindEnabled(NotificationSettingsViewModel.StreakAtRisk, on) }
    }
    Divider {}
    SettingsSwitch {
        text: "Cards piling up"
        caption: "Once a day when the queue gets long."
        checked: panel.vm.pileUpEnabled
        onToggled: on => { checked = Qt.binding(() => panel.vm.pileUpEnabled); panel.vm.setKindEnabled(NotificationSettingsViewModel.PileUp, on) }
    }
    Divider {}
    SettingsSwitch {
        text: "Streak milestones"
        caption: "Celebrate when you cross 7, 30, 100 or 365 days."
        checked: panel.vm.milestonesEnabled
        onToggled: on => { checked = Qt.binding(() => panel.vm.milestonesEnabled); panel.vm.setKindEnabled(NotificationSettingsViewModel.Milestones, on) }
    }
    Divider {}
    SettingsSwitch {
        text: "Quiet hours"
        caption: "Hold reminders during a window — they resume at the end time."
        checked: panel.vm.quietHoursEnabled
        onToggled: on => panel.vm.setQuietHoursEnabled(on)
    }
    Optional {
        shown: panel.vm.quietHoursEnabled
        Divider {}
        HourRow { label: "From"; hour: panel.vm.quietHoursStartHour; onPicked: h => panel.vm.setQuietHoursStartHour(h) }
        Divider {}
        HourRow { label: "Until"; hour: panel.vm.quietHoursEndHour; onPicked: h => panel.vm.setQuietHoursEndHour(h) }
    }
    Optional {
        shown: panel.vm.permissionDeniedHint
        Divider {}
        Row {
            objectName: "permissionDeniedHint"
            width: panel.width
            spacing: TravikSpacing.xs
            SymbolIcon { name: "info.circle"; size: 14; color: TravikColor.textTertiary }
            Text {
                width: panel.width - 18
                text: "Notifications are disabled in System Settings — enable them there to receive Travik reminders."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
        }
    }
}
