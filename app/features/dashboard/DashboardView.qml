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
// one holds the state they share and their parts' signals.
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
    // Before the first measurement the split arrangement is assumed.
    readonly property bool useSplitView: width <= 0 || width >= 1160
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
    readonly property bool showsEmptyDashboard: state_ === "empty" && !showsStarterPanel && !keychainHoldsDecks
    readonly property bool showsKeychainLocked: state_ === "empty" && keychainHoldsDecks && !showsStarterPanel
    readonly property bool showsColumns: !showsStarterPanel
    // Where the screen puts the starter panel and the deck beside the column.
    readonly property Item starterPanelSlot: starterSlot
    readonly property Item deckDetailSlot: deckBeside.slot
    // The chosen deck's screen is in the slot (the screen decides).
    property bool deckShownBeside: false
    readonly property bool showsDeckBeside: deckShownBeside && selectedDeckId !== ""
    // The deck column grows with the window, from 300 points at the split's
    // threshold to its widest, 460, at 1440.
    readonly property real deckColumnWidth: Math.max(300, Math.min(460, width * 0.32))
    property bool deckColumnHidden: false
    // 1 while the deck column shows, 0 while it is hidden; it springs
    // between the two, at once with reduced motion.
    property real deckColumnShown: deckColumnHidden ? 0 : 1
    Behavior on deckColumnShown {
        enabled: !TravikAccessibility.reduceMotion
        MotionAnimation { token: "standardSpring" }
    }
    // The deck column's left edge: it slides out to the left as it hides.
    readonly property real deckColumnX: 10 - (1 - deckColumnShown) * (deckColumnWidth + 10)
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
    // Hides the deck column when it shows, shows it when hidden.
    function toggleDeckColumn() { deckColumnHidden = !deckColumnHidden }
    readonly property string state_: viewModel.isLoading ? "loading"
                                   : viewModel.error !== "" ? "error"
                                   : viewModel.deckCount > 0 ? "content" : "empty"
    readonly property bool compactTier: TravikLayout.layoutTier === "compact"
    readonly property bool streakAtRisk: viewModel.streak > 0 && viewModel.studiedToday === 0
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

    // The screen fades and rises into place each time it is shown, unless
    // the tab's host says its own slide brings it in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance
    PageEntrance {
        id: entrance
        objectName: "dashboardEntrance"
        anchors.fill: parent

        DashboardSplitLayout {
            view: view
            visible: view.useSplitView && view.showsColumns
            opacity: view.arrangementOpacity
            anchors.fill: parent
        }

        // Outside the split so that the deck's screen stays shown while it
        // moves to or from the single column.
        DashboardDeckBeside {
            id: deckBeside
            view: view
            visible: view.showsDeckBeside
            opacity: view.arrangementOpacity
            x: view.deckColumnX + view.deckColumnWidth
            width: parent.width - x
            height: parent.height
        }

        DashboardSingleLayout {
            id: single
            view: view
            visible: !view.useSplitView && view.showsColumns
            opacity: view.arrangementOpacity
            anchors.fill: parent
            bottomClearance: fab.height + fab.anchors.bottomMargin + 16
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
            visible: single.visible && view.state_ === "content"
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
