// The home screen's arrangements. A learner without decks first meets the
// starter-deck panel, filling the screen. From 1160 points wide: a deck
// column (which can be hidden) beside an overview pane with the tiles, the
// hero panel and the activity cards, or beside the chosen deck's own
// screen. Narrower: one scrolling column with the same parts and the deck
// list, and a floating create-or-import button (only once there is a
// deck). Without decks, once the starter panel is skipped: the welcome card
// with its ways to a first deck, in the deck column of the split
// arrangement or in the single column. In each place exactly one of loading,
// error, decks and the empty state shows, in that order of precedence. The
// view only reports what the learner asked for; the screen opens sheets,
// dialogs and other screens. Deck names, messages and error texts are
// outside text: plain text. Each arrangement has its own file
// (DashboardSplitLayout, DashboardSingleLayout, DashboardDeckBeside); this
// one decides what shows, hands each its values, and turns what they ask
// for into its own signals.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Dashboard

Item {
    id: view

    required property DashboardViewModel viewModel
    // The account view model, for the backup prompt (null: no prompt).
    property var account: null
    // The application's mascot model for the hero's mascot (may be null).
    property var mascotModel: null
    readonly property string title: "Decks"
    // Which arrangement shows, and where the split's deck column stands.
    DashboardArrangement {
        id: arrangement
        width: view.width
    }
    readonly property bool useSplitView: arrangement.split
    property alias deckColumnHidden: arrangement.deckColumnHidden
    // The deck whose own screen is open: beside the deck column in the
    // split arrangement, pushed over the single column. Empty: none.
    property string selectedDeckId: ""
    // The starter-deck panel greets a learner without decks until it is
    // skipped (for this screen's life only). The screen says whether the
    // panel can be built, and holds it while it installs a deck.
    property bool starterPanelAvailable: false
    property bool starterPanelSkipped: false
    property bool starterPanelBusy: false
    readonly property bool showsStarterPanel: starterPanelAvailable && !starterPanelSkipped
        && (starterPanelBusy || (!viewModel.isLoading && viewModel.error === "" && viewModel.deckCount === 0
                                 && !keychainHoldsDecks))
    // A stored sign-in the locked keychain keeps from us: the decks on this
    // computer are that account's, so none shows until it is read.
    readonly property bool keychainHoldsDecks: account !== null && !account.signedIn
                                               && account.keychainHoldsAccount === true
    // After the skip: the welcome card with its ways to a first deck, in
    // the deck column or the single column; the keychain's card instead
    // while it holds the account's decks.
    readonly property bool showsEmptyDashboard: phase === "empty" && !showsStarterPanel && !keychainHoldsDecks
    readonly property bool showsKeychainLocked: phase === "empty" && keychainHoldsDecks && !showsStarterPanel
    readonly property bool showsColumns: !showsStarterPanel
    // Where the screen puts the starter panel and the deck beside the column.
    readonly property Item starterPanelSlot: starterSlot
    readonly property Item deckDetailSlot: deckBeside.slot
    // The chosen deck's screen is in the slot (the screen decides).
    property bool deckShownBeside: false
    readonly property bool showsDeckBeside: deckShownBeside && selectedDeckId !== ""
    // The arrangement after the starter panel's skip fades in.
    property real arrangementOpacity: 1
    MotionAnimation {
        id: skipFade
        target: view
        property: "arrangementOpacity"
        from: 0
        to: 1
        token: "standardEase"
    }
    function skipStarterPanel() {
        starterPanelSkipped = true
        if (!TravikAccessibility.reduceMotion) skipFade.restart()
    }
    // Where the decks would be, in this order of precedence.
    readonly property string phase: viewModel.isLoading ? "loading"
                                  : viewModel.error !== "" ? "error"
                                  : viewModel.deckCount > 0 ? "content" : "empty"
    readonly property bool showsBackupPrompt: account !== null && account.backupPromptVisible
    readonly property bool showsFriendsCard: account !== null && account.signedIn && viewModel.friendsThisWeek.length > 0
    // The hour decides how urgent the streak warning sounds.
    property date now: TravikClock.now()

    signal studyRequested(string deckId)
    signal deckSelected(string deckId)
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

    objectName: "dashboardView"

    function startNextStudyDeck() {
        if (viewModel.nextStudyDeckId !== "") studyRequested(viewModel.nextStudyDeckId)
    }

    // What either arrangement asks for becomes this view's signal, or, for
    // the account's prompts, goes to the account.
    function relayRequests(layout: DashboardLayout) {
        layout.studyRequested.connect(studyRequested)
        layout.nextStudyRequested.connect(startNextStudyDeck)
        layout.deckSelected.connect(deckSelected)
        layout.createRequested.connect(createRequested)
        layout.importFileRequested.connect(importFileRequested)
        layout.importCodeRequested.connect(importCodeRequested)
        layout.deleteRequested.connect(deleteRequested)
        layout.shareRequested.connect(shareRequested)
        layout.moveRequested.connect(moveRequested)
        layout.deckDropped.connect(deckDropped)
        layout.statsRequested.connect(statsRequested)
        layout.starterDecksRequested.connect(starterDecksRequested)
        layout.friendsRequested.connect(friendsRequested)
        layout.friendProfileRequested.connect(friendProfileRequested)
        layout.signInRequested.connect(function() { view.account.showAuthSheet = true })
        layout.backupPromptDismissed.connect(function() { view.account.dismissBackupCTA() })
        layout.keychainReadRequested.connect(function() { view.account.readKeychainAgain() })
    }

    // The screen fades and rises into place each time it is shown, unless
    // the tab's host says its own slide brings it in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance
    PageEntrance {
        id: entrance
        objectName: "dashboardEntrance"
        anchors.fill: parent

        DashboardSplitLayout {
            id: split
            visible: view.useSplitView && view.showsColumns
            opacity: view.arrangementOpacity
            anchors.fill: parent
            viewModel: view.viewModel
            mascotModel: view.mascotModel
            phase: view.phase
            showsWelcome: view.showsEmptyDashboard
            showsKeychainWait: view.showsKeychainLocked
            showsBackupPrompt: view.showsBackupPrompt
            showsFriendsCard: view.showsFriendsCard
            arrangement: arrangement
            showsDeckBeside: view.showsDeckBeside
            deckBesideStop: deckBeside.backStop
            Component.onCompleted: view.relayRequests(this)
        }

        // Outside the split so that the deck's screen stays shown while it
        // moves to or from the single column.
        DashboardDeckBeside {
            id: deckBeside
            visible: view.showsDeckBeside
            opacity: view.arrangementOpacity
            x: arrangement.deckColumnX + arrangement.deckColumnWidth
            width: parent.width - x
            height: parent.height
            backTitle: view.title
            onBackRequested: {
                const focused = Window.activeFocusItem
                const left = view.selectedDeckId
                view.selectedDeckId = ""
                // A keyboard on the way back would go nowhere with it.
                if (focused && !focused.visible && split.visible) split.focusAfterDeckBeside(left, focused.focusReason)
            }
        }

        DashboardSingleLayout {
            id: single
            visible: !view.useSplitView && view.showsColumns
            opacity: view.arrangementOpacity
            anchors.fill: parent
            bottomClearance: fab.height + fab.anchors.bottomMargin + 16
            viewModel: view.viewModel
            mascotModel: view.mascotModel
            phase: view.phase
            showsWelcome: view.showsEmptyDashboard
            showsKeychainWait: view.showsKeychainLocked
            showsBackupPrompt: view.showsBackupPrompt
            showsFriendsCard: view.showsFriendsCard
            compact: arrangement.compact
            now: view.now
            Component.onCompleted: view.relayRequests(this)
        }

        // ---- no decks yet ------------------------------------------------------

        // The starter-deck panel fills the screen; the screen builds it here.
        Item {
            id: starterSlot
            objectName: "starterPanelSlot"
            visible: view.showsStarterPanel
            anchors.fill: parent
        }

        // The floating create-or-import button: over the single column once
        // there is a deck (the welcome card has its own ways).
        FloatingActionButton {
            id: fab
            // The one "+" on screen carries the name "addMenuButton".
            objectName: visible ? "addMenuButton" : "floatingCreateButton"
            visible: single.visible && view.phase === "content"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: TravikSpacing.xl
            anchors.bottomMargin: 48
            systemImage: "plus"
            Accessible.name: "Create or import deck"
            Accessible.description: "Opens options to create a new deck or import one"
            onClicked: floatingMenu.popup(fab, 0, -floatingMenu.implicitHeight)
            CreateImportMenu {
                id: floatingMenu
                objectName: "floatingCreateMenu"
                floatingOrder: true
                onImportFileChosen: view.importFileRequested()
                onImportCodeChosen: view.importCodeRequested()
                onCreateChosen: function(kind) { view.createRequested(kind) }
            }
        }
    }
}
