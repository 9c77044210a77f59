import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Social

// "Invite a friend": shares a link to the user's own handle. The desktop has
// no share picker, so the button's menu copies the link or the whole
// invitation, or opens a new mail with it. Nothing shows without a handle.
KeyboardButton {
    id: button
    property string handle: ""
    // Posts a confirmation after a copy (e.g. appState.showToast).
    property var notify: null
    readonly property var invitation: InviteLinks.forHandle(handle)
    readonly property bool available: invitation.url !== undefined

    objectName: "inviteFriendButton"
    visible: available
    implicitHeight: visible ? contentItem.implicitHeight : 0
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: "Invite a friend \u2014 share your Travik handle"
    onClicked: inviteMenu.popupUnder(button)

    function copy(text, confirmation) {
        InviteLinks.copyText(text)
        if (button.notify) button.notify(confirmation)
    }

    background: GlassPanel { tier: "light" }
    // The label: 10 above and below, 16 at the sides.
    contentItem: Item {
        implicitHeight: label.implicitHeight + 20
        SymbolIcon {
            id: personIcon
            anchors.left: parent.left
            anchors.leftMargin: TravikSpacing.lg
            anchors.verticalCenter: parent.verticalCenter
            name: "person.badge.plus"
            size: TravikFont.subheadlineSemibold.pixelSize
            color: TravikColor.success
        }
        Text {
            id: label
            anchors.left: personIcon.right
            anchors.leftMargin: TravikSpacing.sm
            anchors.right: shareIcon.left
            anchors.rightMargin: TravikSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            text: "Invite a friend"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.body
            color: TravikColor.textPrimary
        }
        SymbolIcon {
            id: shareIcon
            anchors.right: parent.right
            anchors.rightMargin: TravikSpacing.lg
            anchors.verticalCenter: parent.verticalCenter
            name: "square.and.arrow.up"
            size: TravikFont.footnote.pixelSize
            color: TravikColor.textTertiary
        }
    }

    TravikMenu {
        id: inviteMenu
        objectName: "inviteMenu"
        TravikMenuItem {
            objectName: "copyInviteLink"
            text: "Copy Invite Link"
            onTriggered: button.copy(button.invitation.url, "Invite link copied")
        }
        TravikMenuItem {
            objectName: "copyInviteMessage"
            text: "Copy Invitation"
            onTriggered: button.copy(button.invitation.message + "\n" + button.invitation.url, "Invitation copied")
        }
        TravikMenuItem {
            objectName: "mailInvite"
            text: "Email Invitation\u2026"
            onTriggered: Qt.openUrlExternally(button.invitation.mailUrl)
        }
    }
}
