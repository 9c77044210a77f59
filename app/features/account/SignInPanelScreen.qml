import QtQuick
import Travik.Shell

// The sign-in panel over the window while the account's showAuthSheet holds.
SignInPanel {
    id: screen
    required property AppServices services
    viewModel: screen.services.account
    onDismissed: screen.services.account.showAuthSheet = false
}
