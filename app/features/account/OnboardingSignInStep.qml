import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell

// The first run's sign-in step: an account is optional. Apple, Google or
// e-mail; or "Explore without an account" (on to the subject) or "Skip
// setup" (the first run ends). A sign-in that happens here moves the flow
// on (`signedIn`); finishing it is the end of the first run's business.
Rectangle {
    id: root

    required property AccountViewModel viewModel
    property bool offersSetupLater: true
    signal explore()
    signal setupLater()
    signal signedIn()

    objectName: "authStep"
    color: TravikColor.backgroundIndigo

    Connections {
        target: root.viewModel
        function onAuthStateChanged() {
            const state = root.viewModel.authState
            if (state === AccountViewModel.SignedIn || state === AccountViewModel.CollectingBirthYear) root.signedIn()
        }
    }

    Flickable {
        id: scroller
        anchors { top: parent.top; left: parent.left; right: parent.right; bottom: footer.top }
        contentHeight: column.implicitHeight + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: 32
            width: Math.min(480, scroller.width - 64)
            spacing: TravikSpacing.xl

            AppMark {
                objectName: "onboardingAppMark"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
            }
            Text {
                objectName: "onboardingWelcome"
                Layout.alignment: Qt.AlignHCenter
                text: "Welcome to Travik"
                textFormat: Text.PlainText
                font: TravikFont.largeTitleRounded
                color: TravikColor.textPrimary
                Accessible.role: Accessible.Heading
            }
            Text {
                Layout.fillWidth: true
                text: "Most features work without an account. Sign in only to sync your decks and progress across devices."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            SignInForm {
                id: form
                Layout.fillWidth: true
                viewModel: root.viewModel
                onForgotPassword: email => {
                    resetPrompt.text = email
                    resetPrompt.isPresented = true
                }
            }
            Text {
                Layout.fillWidth: true
                text: "Your decks and scheduling data are stored privately.\nReview history never leaves this device."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
        }
    }

    Rectangle {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: footerColumn.implicitHeight + 32
        color: TravikColor.backgroundIndigo
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.2) }

        ColumnLayout {
            id: footerColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: TravikSpacing.lg }
            anchors.leftMargin: TravikSpacing.xl
            anchors.rightMargin: TravikSpacing.xl
            spacing: TravikSpacing.sm
            LiquidButton {
                objectName: "onboardingSignInSubmit"
                Layout.fillWidth: true
                variant: "primary"
                text: form.mode === "signUp" ? "Create account" : "Sign in"
                enabled: form.canSubmit
                onClicked: form.submit()
            }
            Text {
                id: legalLine
                objectName: "legalLine"
                // Links only where the product's web domain is known; the
                // addresses stay out of the markup, which is all our own.
                readonly property bool linked: root.viewModel.termsUrl !== "" && root.viewModel.privacyUrl !== ""
                Layout.fillWidth: true
                Layout.topMargin: TravikSpacing.xs
                text: linked
                      ? "By continuing, you agree to the <a href=\"terms\">Terms of Service</a> and <a href=\"privacy\">Privacy Policy</a>."
                      : "By continuing, you agree to the Terms of Service and Privacy Policy."
                textFormat: linked ? Text.StyledText : Text.PlainText
                wrapMode: Text.WordWrap
                font: TravikFont.footnote
                color: TravikColor.textTertiary
                linkColor: TravikColor.accent
                Accessible.name: "By continuing, you agree to the Terms of Service and Privacy Policy. Links open in your browser."
                onLinkActivated: link => root.viewModel.openLegalPage(link)
                HoverHandler { cursorShape: legalLine.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
            }
            LiquidButton {
                objectName: "exploreWithoutAccountButton"
                Layout.fillWidth: true
                variant: "outline"
                text: "Explore without an account"
                enabled: !form.authenticating
                Accessible.description: "Use Travik without an account. You can sign in later from Settings."
                onClicked: {
                    root.viewModel.declineDuringOnboarding()
                    root.explore()
                }
            }
            LinkButton {
                objectName: "setupLaterButton"
                visible: root.offersSetupLater
                Layout.alignment: Qt.AlignHCenter
                text: "Skip setup"
                color: TravikColor.textSecondary
                Accessible.description: "Skip the starter-deck setup and open the app"
                onClicked: {
                    root.viewModel.declineDuringOnboarding()
                    root.setupLater()
                }
            }
        }
    }

    TravikPrompt {
        id: resetPrompt
        title: "Reset password"
        placeholder: "Email"
        message: "We'll email a link to set a new password."
        confirmTitle: "Send link"
        cancelTitle: "Not now"
        onConfirmed: root.viewModel.sendPasswordReset(resetPrompt.text)
    }
}
