// The "dashboard" tab: the home screen over the application's services.
// Here the view's requests become sheets, dialogs, toasts and other
// screens: study opens the review session on the deck, a chosen deck opens
// its own screen (beside the deck column or pushed), the starter-deck
// panel greets a learner without decks, deck files are imported, and moves
// and deletes are asked of the view model. Screens of other features are
// reached by route name only. The celebrations, the chosen deck's place
// and the deck and file actions are components of their own beside it.
import QtQuick
import Travik.UI
import Travik.Mascot
import Travik.Shell
import Travik.Features.Dashboard
import Travik.Features.Social

DashboardView {
    id: screen

    required property AppServices services
    property var navigation: null
    readonly property var overlays: navigation ? navigation.overlays : null

    viewModel: DashboardViewModel { services: screen.services }
    mascotModel: services ? services.appState.mascot : null
    account: services ? services.account : null
    Component.onCompleted: {
        viewModel.load(false)
        services.appState.mascot.refresh("dashboard")
        services.appState.mascot.loadEquippedAccessories()
        syncStarterPanel()
    }

    function toast(message) { services.appState.showToast(message, "warning") }

    // The friends card: its header leads to the Friends tab, a row to that
    // friend's profile.
    onFriendsRequested: services.appState.selectedTab = "friends"
    onFriendProfileRequested: function(userId) {
        if (overlays) overlays.openSheet(friendProfile, { services: services, graph: friendGraph, userId: userId })
    }
    FriendGraphViewModel { id: friendGraph; services: screen.services }
    Component { id: friendProfile; FriendProfileSheet {} }

    // A deck chosen in the desktop's search opens on its own screen. The
    // tab host gives the screen its navigation only once it is built: a
    // link that waited (under the app lock) is taken only then.
    DeeplinkConsumer {
        intents: screen.services ? screen.services.deeplinks : null
        kind: "openDeck"
        active: !!screen.navigation
        onReceived: function(deckId) { screen.navigation.push("deckDetail", { deckId: deckId }) }
    }

    DashboardCelebrations {
        id: celebrations
        shown: screen.visible
        viewModel: screen.viewModel
        services: screen.services
        overlays: screen.overlays
    }
    DeckPlacement {
        id: placement
        screen: screen
        services: screen.services
        viewModel: screen.viewModel
        navigation: screen.navigation
        overlays: screen.overlays
        chosenDeckId: screen.selectedDeckId
        split: screen.useSplitView
        showsColumns: screen.showsColumns
        slot: screen.deckDetailSlot
        onChoiceCleared: screen.selectedDeckId = ""
    }
    deckShownBeside: placement.shownBeside
    DeckFileActions {
        id: fileActions
        services: screen.services
        viewModel: screen.viewModel
        overlays: screen.overlays
        navigation: screen.navigation
        onWarning: function(message) { screen.toast(message) }
    }
    // The chosen deck's screen; null while none is chosen.
    readonly property alias deckScreen: placement.deckScreen

    Loader {
        id: freezeBannerSlot
        objectName: "freezeBannerSlot"
        anchors.top: parent.top
        anchors.topMargin: TravikSpacing.lg
        width: parent.width
        z: 10
        active: celebrations.freezeBannerDays > 0
        sourceComponent: StreakFreezeNotificationBanner {
            streakDays: celebrations.freezeBannerDays
            // May come twice; the banner goes once.
            onDismissed: celebrations.freezeBannerDays = 0
        }
    }

    // Cloud backup and sync, from the sync feature by route: the banner
    // below the freeze notice, and the failure alert. Nothing when the
    // feature is not part of the build.
    Loader {
        objectName: "syncBannerSlot"
        anchors.top: freezeBannerSlot.active ? freezeBannerSlot.bottom : parent.top
        anchors.topMargin: TravikSpacing.lg
        width: parent.width
        z: 10
        Component.onCompleted: {
            const url = screen.services ? screen.services.catalog.routeUrl("syncBanner") : ""
            if (url.toString() !== "")
                setSource(url, { services: screen.services, overlays: Qt.binding(function() { return screen.overlays }) })
        }
    }

    // Deck files: the picker, and a file from elsewhere (the desktop, a test).
    function importFile(url) { fileActions.importFile(url) }

    onStudyRequested: function(deckId) { if (navigation) navigation.push("review", { deckId: deckId }) }
    onDeckSelected: function(deckId) { selectedDeckId = deckId }
    onStatsRequested: services.appState.selectTab("insights")
    // The shop's shelf holds the starter decks.
    onStarterDecksRequested: services.appState.selectedTab = "shop"

    // ---- the starter-deck panel -------------------------------------------

    // Built while it shows: its import comes back here to the deck-file
    // picker, its skip leaves it for the rest of this screen's life, and
    // once its download has finished the dashboard loads afresh.
    starterPanelAvailable: services ? services.catalog.routeUrl("starterDeckSetup").toString() !== "" : false
    starterPanelBusy: starterPanel.item ? starterPanel.item.installing : false
    Loader {
        id: starterPanel
        objectName: "dashboardStarterPanel"
        parent: screen.starterPanelSlot
        anchors.fill: parent
    }
    Connections {
        target: starterPanel.item
        function onImportRequested() { fileActions.pickFile() }
        function onSkipRequested() { screen.skipStarterPanel() }
        function onFinished() { screen.viewModel.load(true) }
    }
    function syncStarterPanel() {
        if (showsStarterPanel && starterPanel.status === Loader.Null)
            starterPanel.setSource(services.catalog.routeUrl("starterDeckSetup"), { services: services })
        else if (!showsStarterPanel && starterPanel.status !== Loader.Null)
            starterPanel.source = ""
    }
    // Later, not inside the panel's own signal that changed the state.
    onShowsStarterPanelChanged: Qt.callLater(syncStarterPanel)

    // ---- deck and file actions --------------------------------------------

    onCreateRequested: function(kind) { fileActions.create(kind) }
    onImportFileRequested: fileActions.pickFile()
    onImportCodeRequested: fileActions.importCode()
    onShareRequested: function(deck) { fileActions.share(deck) }
    onDeleteRequested: function(deck) { if (overlays) fileActions.confirmDelete(deck) }
    onMoveRequested: function(deck) { if (overlays) fileActions.openMoveSheet(deck) }
    // Only ids of the dashboard's own decks move; the view model refuses
    // the rest, a drop on the deck itself and one on its current parent.
    onDeckDropped: function(draggedId, targetId) { viewModel.moveDeck(draggedId, targetId) }

    Connections {
        target: screen.viewModel
        function onLoadingChanged() {
            // Each finished load brings the mascot up to date: its mood and
            // line, then what it wears.
            if (!screen.viewModel.isLoading && screen.viewModel.hasLoadedOnce) {
                screen.services.appState.mascot.refresh("dashboard")
                screen.services.appState.mascot.loadEquippedAccessories()
            }
            celebrations.checkOnce()
        }
        function onStatsChanged() {
            screen.services.appState.streak = screen.viewModel.streak
            screen.services.appState.gems = screen.viewModel.gems
        }
    }

    // A review the shell asked for starts once decks with something to study arrive.
    Connections {
        target: screen.viewModel
        function onDeckRowsChanged() {
            if (!screen.services.appState.autoStartReviewOnAppear || screen.viewModel.deckCount === 0) return
            if (screen.viewModel.nextStudyDeckId === "") return
            screen.services.appState.autoStartReviewOnAppear = false
            autoStart.restart()
        }
    }
    Timer {
        id: autoStart
        interval: 300
        onTriggered: screen.startNextStudyDeck()
    }
}
