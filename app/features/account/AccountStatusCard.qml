import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Shell

// The sign-in form's one status card, first match wins: the sign-up that
// waits for its confirmation link, the reset link sent, or the error. The
// address and the error are outside text: plain text only.
GlassPanel {
    id: root

    required property AccountViewModel viewModel
    signal useDifferentEmail()

    readonly property string kind: viewModel.pendingEmailConfirmation !== "" ? "confirmation"
                                 : viewModel.passwordResetSentTo !== "" ? "reset"
                                 : viewModel.error !== "" ? "error" : ""

    objectName: "accountStatusCard"
    tier: "light"
    visible: kind !== ""
    implicitHeight: body.implicitHeight + 16

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: TravikSpacing.sm
        spacing: TravikSpacing.sm

        RowLayout {
            spacing: TravikSpacing.sm
            Layout.fillWidth: true
            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                name: root.kind === "confirmation" ? "envelope.badge.fill"
                    : root.kind === "reset" ? "key.fill" : "exclamationmark.triangle.fill"
                size: 12
                color: root.kind === "error" ? TravikColor.warning : TravikColor.accent
            }
            ColumnLayout {
                spacing: TravikSpacing.xxs
                Layout.fillWidth: true
                Text {
                    visible: root.kind !== "error"
                    text: root.kind === "confirmation" ? "Check your inbox" : "Reset link sent"
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "accountStatusText"
                    Layout.fillWidth: true
                    text: root.kind === "confirmation"
                          ? "We sent a confirmation link to " + root.viewModel.pendingEmailConfirmation + ". Click it to finish signing up."
                          : root.kind === "reset"
                            ? "If " + root.viewModel.passwordResetSentTo + " has an Travik account, we just sent a link to reset the password."
                            : root.viewModel.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: root.kind === "error" ? TravikFont.body : TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
        }
        RowLayout {
            visible: root.kind === "confirmation"
            Layout.leftMargin: 22
            spacing: TravikSpacing.xl
            LinkButton {
                objectName: "resendLinkButton"
                text: "Resend link"
                color: TravikColor.accent
                Accessible.description: "Re-send the confirmation email to " + root.viewModel.pendingEmailConfirmation
                onClicked: root.viewModel.resendConfirmation()
            }
            LinkButton {
                objectName: "useDifferentEmailButton"
                text: "Use a different email"
                color: TravikColor.textSecondary
                Accessible.description: "Return to the email form so you can enter a different address"
                onClicked: {
                    root.viewModel.forgetPendingConfirmation()
                    root.useDifferentEmail()
                }
            }
        }
        RowLayout {
            visible: root.kind === "confirmation" && root.viewModel.resendConfirmationFeedback !== ""
            Layout.leftMargin: 22
            spacing: TravikSpacing.xs
            SymbolIcon { name: "checkmark.circle.fill"; size: 10; color: TravikColor.success }
            Text {
                objectName: "resendFeedback"
                text: root.viewModel.resendConfirmationFeedback
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
        }
    }
}
