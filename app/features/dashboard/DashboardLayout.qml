// What both of the home screen's arrangements (DashboardSplitLayout,
// DashboardSingleLayout) are given and what they ask for. They show the
// view model's figures and report the learner's choices; the view decides
// what shows and answers the requests.
//
//   viewModel          the screen's DashboardViewModel
//   mascotModel        the hero's mascot model (may be null)
//   phase              where the decks would be: "loading", "error",
//                      "content" or "empty"
//   showsWelcome       the welcome card with its ways to a first deck
//   showsKeychainWait  the card saying the keychain holds the decks
//   showsBackupPrompt  the prompt to keep a backup under an account
//   showsFriendsCard   the friends' week
import QtQuick
import Travik.Features.Dashboard

Item {
    id: layout

    required property DashboardViewModel viewModel
    required property var mascotModel
    required property string phase
    required property bool showsWelcome
    required property bool showsKeychainWait
    required property bool showsBackupPrompt
    required property bool showsFriendsCard

    // A deck's own study, and "study" without a deck (the next one due).
    signal studyRequested(string deckId)
    signal nextStudyRequested()
    signal deckSelected(string deckId)
    // "deck" or "folder".
    signal createRequested(string kind)
    signal importFileRequested()
    signal importCodeRequested()
    signal deleteRequested(var deck)
    signal shareRequested(var deck)
    signal moveRequested(var deck)
    signal deckDropped(string draggedId, string targetId)
    signal statsRequested()
    signal starterDecksRequested()
    signal friendsRequested()
    signal friendProfileRequested(string userId)
    signal signInRequested()
    signal backupPromptDismissed()
    signal keychainReadRequested()

    // A deck list placed here reports through this arrangement's signals.
    function relayDeckPanel(panel: DashboardDeckPanel) {
        panel.studyRequested.connect(studyRequested)
        panel.deckSelected.connect(deckSelected)
        panel.deleteRequested.connect(deleteRequested)
        panel.shareRequested.connect(shareRequested)
        panel.folderRequested.connect(function() { layout.createRequested("folder") })
        panel.moveRequested.connect(moveRequested)
        panel.deckDropped.connect(deckDropped)
    }
}
