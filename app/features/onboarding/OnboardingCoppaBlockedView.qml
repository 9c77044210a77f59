// Shown after an "Under 13" answer, and at every start while it holds. The
// answer can be changed only a day after it was given.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

OnboardingStepFrame {
    id: blocked

    required property OnboardingViewModel viewModel

    objectName: "coppaBlocked"

    StepHeading {
        symbol: "hand.raised.fill"
        symbolColor: TravikColor.warning
        title: "Ask a parent or guardian"
        subtitle: "Travik isn't intended for children under 13. Please ask a parent or guardian to set up and supervise your account."
        Accessible.role: Accessible.StaticText
        Accessible.name: "Ask a parent or guardian. " + subtitle
    }

    footer: [
        OnboardingButton {
            objectName: "coppaGoBackButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Go back"
            variant: "outline"
            Accessible.description: "Return to the age question to change your answer"
            onClicked: blocked.viewModel.returnToAgeGate()
        },
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "A parent or guardian can download Travik and create the account on your behalf."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    ]
}
