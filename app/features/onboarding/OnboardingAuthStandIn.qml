// The sign-in step until accounts arrive: explore without an account (on
// to the subject) or set up later (the flow ends).
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

OnboardingStepFrame {
    id: auth

    required property OnboardingViewModel viewModel
    signal setupLater()

    objectName: "authStep"

    StepHeading {
        symbol: "person.fill"
        title: "Keep your progress safe"
        subtitle: "Accounts aren't available on this computer yet. Your decks stay on this device."
    }

    footer: [
        OnboardingButton {
            objectName: "exploreWithoutAccountButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Explore without an account"
            variant: "primary"
            onClicked: auth.viewModel.exploreWithoutAccount()
        },
        PlainFooterButton {
            objectName: "setupLaterButton"
            text: "Set up later"
            Accessible.description: "Skip the starter-deck setup and open the app"
            onClicked: auth.setupLater()
        }
    ]
}
