import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell

// The settings' "Account" section. Signed out: "Sign in to back up", which
// opens the sign-in panel; with a keychain that could not be read, why the
// sign-in is not shown and "Try Again". Signed in: the address, "Sync now", "Sign Out"
// behind a confirmation and "Delete Account", which asks the settings
// screen for its delete dialog.
// "Sync now" tells when the last sync succeeded, against a clock that moves
// once a minute, and waits while a sync runs; below it, when the backend's
// answers show this computer's clock more than five minutes off, by how
// much. Failures show as the view model's error.
ColumnLayout {
    id: root

    required property AppServices services
    property var navigation: null
    readonly property AccountViewModel viewModel: services.account

    objectName: "accountSection"
    spacing: 0

    // The clock the last sync is told against.
    property date now: TravikClock.now()
    Timer { interval: 60000; repeat: true; running: root.visible; onTriggered: root.now = TravikClock.now() }

    function confirmSignOut() {
        if (!navigation) return viewModel.signOut()
        navigation.overlays.showDialog({
            title: "Sign out of Travik?",
            message: "Your decks and review history stay on this device. Your backup stays on Travik servers — sign in again to keep it in sync.",
            actions: [
                { title: "Sign out", role: "destructive", action: function() { root.viewModel.signOut() } },
                { title: "Keep account", role: "cancel", action: function() {} }
            ]
        })
    }

    // ---- signed out ----
    RowLayout {
        visible: !root.viewModel.signedIn && root.viewModel.signOutFeedback !== ""
        Layout.fillWidth: true
        Layout.margins: TravikSpacing.md
        spacing: TravikSpacing.xs
        SymbolIcon { name: "checkmark.circle.fill"; size: 10; color: TravikColor.success }
        Text {
            objectName: "signOutFeedback"
            Layout.fillWidth: true
            text: root.viewModel.signOutFeedback
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
    }
    // ---- a sign-in the locked keychain keeps from us ----
    Text {
        objectName: "keychainLockedNote"
        visible: !root.viewModel.signedIn && root.viewModel.keychainLocked
        Layout.fillWidth: true
        Layout.margins: TravikSpacing.md
        text: "Travik can't read your sign-in because the keychain is locked. Unlock it, then try again."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.warning
    }
    AccountRow {
        objectName: "readKeychainAgainRow"
        visible: !root.viewModel.signedIn && root.viewModel.keychainLocked
        title: "Try Again"
        Accessible.description: "Reads your sign-in from the keychain again"
        onClicked: root.viewModel.readKeychainAgain()
    }
    // Offered beside a keychain that cannot be read too: a computer without
    // a keyring looks the same, and its learner still signs in afresh.
    AccountRow {
        objectName: "signInToBackUpRow"
        visible: !root.viewModel.signedIn
        title: "Sign in to back up"
        chevron: true
        Accessible.description: "Opens the sign-in sheet"
        onClicked: root.viewModel.showAuthSheet = true
    }

    // ---- signed in ----
    RowLayout {
        visible: root.viewModel.signedIn
        Layout.fillWidth: true
        Layout.margins: TravikSpacing.md
        Text {
            text: "Signed in as"
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "signedInAddress"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: root.viewModel.signedInEmail
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
    }
    AccountRow {
        objectName: "syncNowRow"
        visible: root.viewModel.signedIn
        title: "Sync now"
        titleColor: busy ? TravikColor.textTertiary : TravikColor.textPrimary
        busy: root.viewModel.syncing
        note: {
            void root.viewModel.lastSyncedAt  // a new success redraws the note at once
            return root.viewModel.lastSyncText(root.now)
        }
        Accessible.description: busy ? "Syncing now" : "Backs up your decks and cards to the cloud"
        onClicked: root.viewModel.syncNow()
    }
    // Edits are ordered by the server's clock, so sync still works; the
    // learner hears why times elsewhere on this computer may look wrong.
    Text {
        objectName: "clockNoticeNote"
        visible: root.viewModel.signedIn && root.viewModel.clockNotice !== ""
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.md
        Layout.rightMargin: TravikSpacing.md
        Layout.bottomMargin: TravikSpacing.xs
        text: root.viewModel.clockNotice
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.warning
    }
    AccountRow {
        objectName: "signOutRow"
        visible: root.viewModel.signedIn
        title: "Sign Out"
        busy: root.viewModel.isSigningOut
        onClicked: root.confirmSignOut()
    }
    AccountRow {
        objectName: "deleteAccountRow"
        visible: root.viewModel.signedIn
        title: "Delete Account"
        titleColor: TravikColor.danger
        busy: root.viewModel.isDeletingAccount
        onClicked: root.viewModel.showDeleteConfirm = true
    }
    SettingsErrorRow {
        visible: root.viewModel.signedIn && root.viewModel.error !== ""
        Layout.fillWidth: true
        message: root.viewModel.error
    }
}
