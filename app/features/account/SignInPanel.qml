import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell

// The full-window sign-in panel: the form (step "auth"), the birth year
// once a new sign-in needs it ("birthYear"), then "Signed in" ("done"),
// which closes the panel 0.9 s later. It moves between steps only by
// following the view model's authState, never back.
Rectangle {
    id: root

    required property AccountViewModel viewModel
    // "auth", "birthYear" or "done".
    property string step: viewModel.authState === AccountViewModel.CollectingBirthYear ? "birthYear" : "auth"
    signal dismissed()

    objectName: "signInPanel"
    color: TravikColor.backgroundIndigo

    Connections {
        target: root.viewModel
        function onAuthStateChanged() {
            if (root.viewModel.authState === AccountViewModel.SignedIn) root.step = "done"
            else if (root.viewModel.authState === AccountViewModel.CollectingBirthYear && root.step === "auth")
                root.step = "birthYear"
        }
    }
    Component.onCompleted: step = step  // the first value stays; later ones follow the state

    // Closing 0.9 s after the done step shows; at once if the panel goes first.
    Timer {
        id: closing
        interval: 900
        running: root.step === "done"
        onTriggered: root.dismissed()
    }

    Flickable {
        id: authStep
        objectName: "signInAuthStep"
        anchors.fill: parent
        anchors.topMargin: 68
        visible: root.step === "auth"
        contentHeight: form.implicitHeight + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        ColumnLayout {
            id: form
            x: (authStep.width - width) / 2
            y: 32
            width: Math.min(440, authStep.width - 64)
            spacing: TravikSpacing.xl

            AppMark {
                objectName: "signInAppMark"
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
            }
            ColumnLayout {
                spacing: TravikSpacing.sm
                Layout.fillWidth: true
                Text {
                    text: "Welcome to Travik"
                    textFormat: Text.PlainText
                    font: TravikFont.largeTitleRounded
                    color: TravikColor.textPrimary
                    Accessible.role: Accessible.Heading
                }
                Text {
                    Layout.fillWidth: true
                    text: "Sign in to keep your decks and progress across all your devices."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
            SignInForm {
                id: signInForm
                Layout.fillWidth: true
                viewModel: root.viewModel
                onForgotPassword: email => {
                    resetPrompt.text = email
                    resetPrompt.isPresented = true
                }
            }
            AccentButton {
                objectName: "signInSubmitButton"
                Layout.fillWidth: true
                text: signInForm.mode === "signUp" ? "Create account" : "Sign in"
                enabled: signInForm.canSubmit
                onClicked: signInForm.submit()
            }
            LinkButton {
                objectName: "signInNotNowButton"
                Layout.alignment: Qt.AlignHCenter
                text: "Not now"
                color: TravikColor.accent
                Accessible.description: "Close sign-in and continue without an account"
                enabled: !signInForm.authenticating
                onClicked: root.dismissed()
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

    ColumnLayout {
        objectName: "birthYearStep"
        anchors.fill: parent
        anchors.leftMargin: TravikSpacing.xxl
        anchors.rightMargin: TravikSpacing.xxl
        visible: root.step === "birthYear"
        spacing: TravikSpacing.xl
        Item { Layout.fillHeight: true }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "One more thing"
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
            Accessible.role: Accessible.Heading
        }
        Text {
            Layout.fillWidth: true
            text: "What year were you born? We use this to personalise your experience."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        BirthYearPicker {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 320
            Layout.maximumWidth: 320
            Layout.fillWidth: false
            selection: root.viewModel.birthYear
            onSelectionChanged: root.viewModel.birthYear = selection
        }
        AccentButton {
            objectName: "birthYearContinueButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 320
            text: "Continue"
            enabled: root.viewModel.birthYear > 0
            onClicked: root.viewModel.saveBirthYear()
        }
        Item { Layout.fillHeight: true }
    }

    ColumnLayout {
        objectName: "signedInStep"
        anchors.fill: parent
        anchors.leftMargin: TravikSpacing.xxl
        anchors.rightMargin: TravikSpacing.xxl
        visible: root.step === "done"
        spacing: TravikSpacing.xl
        Item { Layout.fillHeight: true }
        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "checkmark.circle.fill"
            size: 64
            color: TravikColor.success
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Signed in"
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: "Your decks and progress are now backed up."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        Item { Layout.fillHeight: true }
    }

    TravikPrompt {
        id: resetPrompt
        objectName: "resetPasswordPrompt"
        title: "Reset password"
        placeholder: "Email"
        message: "We'll email a link to set a new password."
        confirmTitle: "Send link"
        cancelTitle: "Not now"
        onConfirmed: root.viewModel.sendPasswordReset(resetPrompt.text)
    }
}
