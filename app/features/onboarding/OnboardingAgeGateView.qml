// The first question: the learner's age, in one of three brackets. The
// answer stays on this device.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

OnboardingStepFrame {
    id: gate

    required property OnboardingViewModel viewModel
    // The bracket chosen on this screen: "", "under13", "teen", "adult".
    property string selection: ""
    readonly property var brackets: [{ raw: "under13", label: "Under 13" },
                                     { raw: "teen", label: "13\u201317" },
                                     { raw: "adult", label: "18 or older" }]

    objectName: "ageGate"

    function choose(raw) {
        if (selection === raw) return
        TravikHaptics.perform("alignment")
        selection = raw
    }

    StepHeading {
        symbol: "person.crop.circle.badge.checkmark"
        title: "How old are you?"
        subtitle: "This helps us keep your experience safe."
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(480, gate.width - 48)
        Layout.fillWidth: false
        spacing: TravikSpacing.sm
        Repeater {
            model: gate.brackets
            delegate: OnboardingButton {
                required property var modelData
                objectName: "ageOption_" + modelData.raw
                Layout.fillWidth: true
                text: modelData.label
                variant: gate.selection === modelData.raw ? "primary" : "outline"
                Accessible.checkable: true
                Accessible.checked: gate.selection === modelData.raw
                onClicked: gate.choose(modelData.raw)
            }
        }
    }

    GlassPanel {
        objectName: "parentalNotice"
        tier: "light"
        visible: gate.selection === "under13"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(480, gate.width - 48)
        Layout.preferredHeight: noticeRow.implicitHeight + 32
        Accessible.role: Accessible.StaticText
        Accessible.name: "Parental notice: " + noticeText.text
        RowLayout {
            id: noticeRow
            anchors { fill: parent; margins: TravikSpacing.lg }
            spacing: TravikSpacing.sm
            OnboardingSymbol {
                Layout.alignment: Qt.AlignTop
                name: "info.circle.fill"
                size: 16
                color: TravikColor.warning
            }
            Text {
                id: noticeText
                Layout.fillWidth: true
                text: "Travik isn't intended for children under 13. Please ask a parent or guardian to set up and supervise your account."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textSecondary
                Accessible.ignored: true
            }
        }
    }

    footer: [
        OnboardingButton {
            objectName: "ageContinueButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Continue"
            variant: "primary"
            enabled: gate.selection !== ""
            Accessible.description: "Confirm your age and finish setup"
            onClicked: gate.viewModel.completeAgeGate(gate.selection)
        },
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Your age is stored only on this device."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    ]
}
