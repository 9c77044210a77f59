// What shows where the decks would be when there are none: the welcome card
// with its ways to a first deck, or, while the locked keychain holds the
// account's decks, the keychain's card. Hidden when neither applies.
//
//   view  the DashboardView
import QtQuick

Item {
    id: noDecks

    required property Item view

    visible: view.showsEmptyDashboard || view.showsKeychainLocked
    implicitHeight: firstDeckWays.visible ? firstDeckWays.implicitHeight
                  : keychainWait.visible ? keychainWait.implicitHeight : 0

    EmptyDashboard {
        id: firstDeckWays
        width: parent.width
        visible: noDecks.view.showsEmptyDashboard
        onStarterDecksRequested: noDecks.view.starterDecksRequested()
        onCreateDeckRequested: noDecks.view.createRequested("deck")
        onImportRequested: noDecks.view.importFileRequested()
    }
    LockedKeychainDecks {
        id: keychainWait
        width: parent.width
        visible: noDecks.view.showsKeychainLocked
        onUnlockRequested: noDecks.view.account.readKeychainAgain()
    }
}
