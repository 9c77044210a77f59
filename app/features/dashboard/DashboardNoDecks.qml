// What shows where the decks would be when there are none: the welcome card
// with its ways to a first deck, or, while the locked keychain holds the
// account's decks, the keychain's card. Hidden when neither applies.
//
//   showsWelcome       the welcome card shows
//   showsKeychainWait  the keychain's card shows
import QtQuick

Item {
    id: noDecks

    required property bool showsWelcome
    required property bool showsKeychainWait

    signal starterDecksRequested()
    signal createDeckRequested()
    signal importFileRequested()
    // The learner asks for the keychain to be read again.
    signal keychainReadRequested()

    visible: showsWelcome || showsKeychainWait
    implicitHeight: firstDeckWays.visible ? firstDeckWays.implicitHeight
                  : keychainWait.visible ? keychainWait.implicitHeight : 0

    EmptyDashboard {
        id: firstDeckWays
        width: parent.width
        visible: noDecks.showsWelcome
        onStarterDecksRequested: noDecks.starterDecksRequested()
        onCreateDeckRequested: noDecks.createDeckRequested()
        onImportRequested: noDecks.importFileRequested()
    }
    LockedKeychainDecks {
        id: keychainWait
        width: parent.width
        visible: noDecks.showsKeychainWait
        onUnlockRequested: noDecks.keychainReadRequested()
    }
}
