// What the dashboard shows in place of the ways to a first deck while the
// keychain keeps the stored sign-in from us: the account's decks on this
// computer are kept under that sign-in, so they are not gone, they wait.
// "Try Again" reads the keychain again; the card only reports the press.
import QtQuick
import Travik.UI

Item {
    id: card

    signal unlockRequested()

    objectName: "dashboardKeychainLocked"
    implicitHeight: content.implicitHeight

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width
        spacing: TravikSpacing.lg

        EmptyStateView {
            width: parent.width
            height: implicitHeight
            icon: "lock.fill"
            title: "Your decks are waiting for the keychain"
            bodyText: "Travik can't read your sign-in because the keychain is locked, so the decks of your account on this computer stay hidden. Unlock it, then try again."
            mascotMood: "encouraging"
        }
        LiquidButton {
            objectName: "dashboardReadKeychainAgain"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "primary"
            text: "Try Again"
            Accessible.description: "Reads your sign-in from the keychain again"
            onClicked: card.unlockRequested()
        }
    }
}
