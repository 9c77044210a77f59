import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell

// The sign-in form both sign-in screens show: Apple and Google, the mode
// switch, e-mail and password, "Forgot password?", the status card and the
// busy row. It owns no account logic: every action is a call on the
// account view model, which trims, checks and reports.
ColumnLayout {
    id: root

    required property AccountViewModel viewModel
    // "signIn" or "signUp".
    property string mode: "signIn"
    property alias email: emailField.text
    property alias password: passwordField.text
    readonly property bool authenticating: viewModel.authState === AccountViewModel.Authenticating
    readonly property bool canSubmit: !authenticating && email !== "" && password !== ""
    signal forgotPassword(string email)

    function submit() {
        if (mode === "signUp") viewModel.signUp(email, password)
        else viewModel.signIn(email, password)
    }
    function focusEmail() { emailField.input.forceActiveFocus() }

    spacing: TravikSpacing.lg

    ProviderButton {
        objectName: "appleSignInButton"
        Layout.fillWidth: true
        visible: root.viewModel.appleAvailable
        text: "Sign in with Apple"
        symbol: "apple.logo"
        hint: "Sign in with your Apple ID to sync across devices"
        enabled: !root.authenticating
        onClicked: root.viewModel.signInWithApple()
    }
    ProviderButton {
        objectName: "googleSignInButton"
        Layout.fillWidth: true
        visible: root.viewModel.googleAvailable
        text: "Sign in with Google"
        image: "qrc:/qt/qml/Travik/UI/art/google-logo.svg"
        hint: "Sign in with your Google account to sync across devices"
        enabled: !root.authenticating
        onClicked: root.viewModel.signInWithGoogle()
    }
    RowLayout {
        // "OR" only between a provider and the e-mail form.
        visible: root.viewModel.appleAvailable || root.viewModel.googleAvailable
        Layout.fillWidth: true
        spacing: TravikSpacing.sm
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TravikColor.surfaceFillStrong }
        Text {
            text: "OR"
            textFormat: Text.PlainText
            font.family: TravikFont.caption2.family
            font.pixelSize: TravikFont.caption2.pixelSize
            font.weight: Font.DemiBold
            font.letterSpacing: 1.04
            color: TravikColor.textTertiary
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TravikColor.surfaceFillStrong }
    }
    TravikSegmentedControl {
        objectName: "signInModeSwitch"
        Layout.fillWidth: true
        enabled: !root.authenticating
        segments: ["Sign in", "Sign up"]
        currentIndex: root.mode === "signUp" ? 1 : 0
        onActivated: index => {
            const chosen = index === 1 ? "signUp" : "signIn"
            if (chosen === root.mode) return
            root.viewModel.error = ""
            root.viewModel.passwordResetSentTo = ""
            root.mode = chosen
        }
    }
    CredentialField {
        id: emailField
        objectName: "emailField"
        Layout.fillWidth: true
        placeholder: "Email"
        systemImage: "envelope"
        enabled: !root.authenticating
        onSubmitted: passwordField.input.forceActiveFocus()
    }
    CredentialField {
        id: passwordField
        objectName: "passwordField"
        Layout.fillWidth: true
        placeholder: "Password"
        systemImage: "lock"
        secure: true
        enabled: !root.authenticating
        onSubmitted: root.submit()
    }
    RowLayout {
        visible: root.mode === "signIn"
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        LinkButton {
            objectName: "forgotPasswordButton"
            text: "Forgot password?"
            Accessible.description: "Send a password-reset link to your email"
            onClicked: root.forgotPassword(root.email)
        }
    }
    AccountStatusCard {
        Layout.fillWidth: true
        viewModel: root.viewModel
        onUseDifferentEmail: {
            root.email = ""
            root.password = ""
            root.focusEmail()
        }
    }
    RowLayout {
        visible: root.authenticating
        Layout.alignment: Qt.AlignHCenter
        spacing: TravikSpacing.sm
        BusyIndicator { running: root.authenticating; implicitWidth: 20; implicitHeight: 20 }
        Text {
            objectName: "signingInRow"
            text: "Signing in…"
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
    }
    Text {
        objectName: "runOnlyNote"
        visible: root.viewModel.sessionKeptForRunOnly
        Layout.fillWidth: true
        text: "This computer has no keychain service, so you stay signed in only until Travik closes."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.warning
    }
}
