// The last step: what reminders are for, the hour of the daily one, and the
// learner's answer. "Turn on reminders" turns on the daily reminder at that
// hour and the heads-up before a streak runs out; either answer marks the
// prompt as seen and ends the first run.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

OnboardingStepFrame {
    id: reminders

    required property OnboardingViewModel viewModel
    property bool isRequesting: false
    readonly property var bullets: [
        { symbol: "bell.badge", text: "A daily nudge only when you have cards waiting" },
        { symbol: "flame", text: "A heads-up before a streak you've built runs out" },
        { symbol: "slider.horizontal.3", text: "Turn them off, or change the time, in Settings" }
    ]

    objectName: "remindersStep"
    footerBottomPadding: TravikSpacing.sm

    MascotSlot {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: TravikSpacing.xxl
        mood: "hopeful"
        size: 132
        Accessible.ignored: true
    }
    StepHeading {
        topPadding: 0
        symbol: ""
        title: "Want a nudge when cards are due?"
        // What "Turn on reminders" turns on: the daily reminder and the
        // streak heads-up, and nothing more.
        subtitle: "Spaced repetition only works if you come back. A reminder a day at a time you choose, and a heads-up before a streak runs out \u2014 nothing else."
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(420, reminders.width - 80)
        Layout.fillWidth: false
        spacing: TravikSpacing.sm
        Repeater {
            model: reminders.bullets
            delegate: RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.text
                OnboardingSymbol {
                    Layout.preferredWidth: 24
                    Layout.alignment: Qt.AlignTop
                    name: modelData.symbol
                    size: 13
                    color: TravikColor.accent
                }
                Text {
                    Layout.fillWidth: true
                    text: modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
        }
    }

    RowLayout {
        objectName: "reminderHourRow"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(420, reminders.width - 80)
        Layout.fillWidth: false
        spacing: TravikSpacing.sm
        Text {
            Layout.fillWidth: true
            text: "Daily reminder at"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.body
            color: TravikColor.textPrimary
        }
        TravikComboBox {
            objectName: "reminderHourPicker"
            Layout.preferredWidth: 140
            model: reminders.viewModel.hourLabels
            currentIndex: reminders.viewModel.reminderHour
            enabled: !reminders.isRequesting
            Accessible.name: "Daily reminder time"
            onActivated: index => reminders.viewModel.reminderHour = index
        }
    }

    footer: [
        OnboardingButton {
            objectName: "turnOnRemindersButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Turn on reminders"
            variant: "primary"
            enabled: !reminders.isRequesting
            Accessible.description: "Asks your desktop to show review reminders"
            onClicked: {
                if (reminders.isRequesting) return
                reminders.isRequesting = true
                reminders.viewModel.answerReminders(true)
            }
        },
        PlainFooterButton {
            objectName: "remindersNotNowButton"
            text: "Not now"
            enabled: !reminders.isRequesting
            Accessible.description: "Skip reminders. You can turn them on later in Settings."
            onClicked: reminders.viewModel.answerReminders(false)
        }
    ]
}
