// The "dashboard" tab: the home screen over the application's services.
// Here the view's requests become sheets, dialogs, toasts and other
// screens: study opens the review session on the deck, a deck opens its
// own screen, deck files are imported, and moves and deletes are asked of
// the view model. Screens of other features are reached by route name only.
import QtQuick
import QtQuick.Dialogs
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
    // The move sheet waiting for the outcome of its move.
    property var pendingMoveSheet: null
    property bool celebrationsChecked: false

    viewModel: DashboardViewModel { services: screen.services }
    mascotModel: services ? services.appState.mascot : null
    account: services ? services.account : null
    // The mascot's facts (days since the last review) arrive with its refresh.
    property bool mascotRefreshed: false
    Component.onCompleted: {
        viewModel.load(false)
        services.appState.mascot.refresh("dashboard")
        services.appState.mascot.loadEquippedAccessories()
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

    // The celebrations: one full-window popup at a time through the overlay
    // host (a milestone closes any other), and the freeze banner on top.
    property var celebration: null
    property var pendingCelebration: null
    property int freezeBannerDays: 0

    function openCelebration(component, properties) {
        if (!overlays || celebration) return
        const popup = overlays.open(component, properties)
        if (!popup) return
        celebration = popup
        popup.closed.connect(function() { if (screen.celebration === popup) screen.celebration = null })
    }
    // Welcome back and perfect day come after 0.4 s, a level-up after 0.6 s.
    function openCelebrationLater(component, properties, delay) {
        pendingCelebration = { component: component, properties: properties }
        celebrationDelay.interval = TravikAccessibility.reduceMotion ? 0 : delay
        celebrationDelay.restart()
    }
    Timer {
        id: celebrationDelay
        onTriggered: {
            const next = screen.pendingCelebration
            screen.pendingCelebration = null
            if (next) screen.openCelebration(next.component, next.properties)
        }
    }

    // Run each time the screen comes up, once the first load and the
    // mascot's refresh have ended.
    function checkCelebrations() {
        const mascot = services.appState.mascot
        const found = viewModel.checkCelebrations(mascot ? mascot.daysSinceReview : 0,
                                                  celebration !== null && celebration.objectName === "milestoneOverlay")
        if (found.kind === "welcomeBack") openCelebrationLater(comebackPopup, { daysAway: found.days }, 400)
        else if (found.kind === "perfectDay") openCelebrationLater(perfectDayPopup, { cardsReviewed: found.cards }, 400)
        else if (found.kind === "levelUp") openCelebrationLater(levelUpPopup, { newLevel: found.level, bonusGems: found.bonusGems }, 600)
    }

    function showStreakCelebration() {
        const result = viewModel.streakCelebration
        if (result.milestone === undefined) return
        if (result.milestone > 0) {
            pendingCelebration = null
            celebrationDelay.stop()
            if (celebration) overlays.close(celebration)
            openCelebration(milestonePopup, { milestone: result.milestone, bonusGems: result.bonusGems })
        }
        if (result.freezeUsed) freezeBannerDays = Math.max(1, result.streak)
        viewModel.consumeStreakCelebration()
    }

    Component { id: comebackPopup; ComebackOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested(); onResumed: closeRequested() } }
    Component { id: perfectDayPopup; PerfectDayOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested() } }
    Component { id: levelUpPopup; LevelUpOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested() } }
    Component { id: milestonePopup; MilestoneCelebrationOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested() } }

    Loader {
        id: freezeBannerSlot
        objectName: "freezeBannerSlot"
        anchors.top: parent.top
        anchors.topMargin: 16
        width: parent.width
        z: 10
        active: screen.freezeBannerDays > 0
        sourceComponent: StreakFreezeNotificationBanner {
            streakDays: screen.freezeBannerDays
            // May come twice; the banner goes once.
            onDismissed: screen.freezeBannerDays = 0
        }
    }

    // Cloud backup and sync, from the sync feature by route: the banner
    // below the freeze notice, and the failure alert. Nothing when the
    // feature is not part of the build.
    Loader {
        objectName: "syncBannerSlot"
        anchors.top: freezeBannerSlot.active ? freezeBannerSlot.bottom : parent.top
        anchors.topMargin: 16
        width: parent.width
        z: 10
        Component.onCompleted: {
            const url = screen.services ? screen.services.catalog.routeUrl("syncBanner") : ""
            if (url.toString() !== "")
                setSource(url, { services: screen.services, overlays: Qt.binding(function() { return screen.overlays }) })
        }
    }

    onVisibleChanged: if (visible && viewModel.hasLoadedOnce && mascotRefreshed) checkCelebrations()

    function checkCelebrationsOnce() {
        if (!viewModel.hasLoadedOnce || !mascotRefreshed || celebrationsChecked) return
        celebrationsChecked = true
        checkCelebrations()
    }
    Connections {
        target: screen.services ? screen.services.appState.mascot : null
        function onRefreshed() {
            screen.mascotRefreshed = true
            screen.checkCelebrationsOnce()
        }
    }

    // Opens another feature's sheet; null when that feature is not there.
    function openRouteSheet(route, properties) {
        const url = services.catalog.routeUrl(route)
        if (!overlays || url.toString() === "") return null
        return overlays.openSheet(Qt.createComponent(url), properties)
    }

    function importFile(url) {
        const text = url.toString()
        const path = text.startsWith("file:") ? decodeURIComponent(text.replace(/^file:\/\//, "")) : text
        if (openRouteSheet("importShare", { services: services, filePath: path, navigation: navigation })) return
        viewModel.importFile(url)
    }

    function confirmDelete(deck) {
        const texts = viewModel.deleteDialogTexts(deck.id)
        overlays.showDialog({
            title: texts.title,
            message: texts.message,
            actions: [
                { title: texts.confirm, role: "destructive", action: function() { screen.viewModel.deleteDeck(deck.id) } },
                { title: texts.cancel, role: "cancel" }
            ]
        })
    }

    function openMoveSheet(deck) {
        const sheet = overlays.openSheet(moveSheet, { deck: deck, allDecks: viewModel.allDecks })
        if (!sheet) return
        sheet.moveRequested.connect(function(parentId) {
            screen.pendingMoveSheet = sheet
            if (!screen.viewModel.moveDeck(deck.id, parentId)) {
                screen.pendingMoveSheet = null
                sheet.finish("")
            }
        })
        sheet.closed.connect(function() { if (screen.pendingMoveSheet === sheet) screen.pendingMoveSheet = null })
    }

    function showImportReport() {
        const sheet = overlays ? overlays.openSheet(reportSheet, { report: viewModel.lastImportReport }) : null
        if (sheet) sheet.closed.connect(function() { screen.viewModel.dismissImportReport() })
    }

    onStudyRequested: function(deckId) { if (navigation) navigation.push("review", { deckId: deckId }) }
    onDeckSelected: function(deckId) { if (navigation) navigation.push("deckDetail", { deckId: deckId }) }
    onStatsRequested: services.appState.selectTab("insights")
    // The first run's starter-deck panel, pushed in this tab: its import
    // comes back here to the deck-file picker; once it has finished the
    // dashboard loads afresh.
    onStarterDecksRequested: {
        const panel = navigation ? navigation.push("starterDeckSetup", {}) : null
        if (!panel) return
        panel.importRequested.connect(function() {
            screen.navigation.back()
            filePicker.open()
        })
        panel.finished.connect(function() { screen.viewModel.load(true) })
    }
    onCreateRequested: function(kind) {
        if (overlays) overlays.openSheet(createSheet, { viewModel: screen.viewModel, kind: kind })
    }
    onImportFileRequested: filePicker.open()
    onImportCodeRequested: {
        if (!openRouteSheet("importShare", { services: services, filePath: "", navigation: navigation }))
            toast("Importing from a share code is not available yet.")
    }
    onShareRequested: function(deck) {
        if (!openRouteSheet("shareDeck", { services: services, deckId: deck.id, deckName: deck.displayName }))
            toast("Sharing is not available yet.")
    }
    onDeleteRequested: function(deck) { if (overlays) confirmDelete(deck) }
    onMoveRequested: function(deck) { if (overlays) openMoveSheet(deck) }
    // Only ids of the dashboard's own decks move; the view model refuses
    // the rest, a drop on the deck itself and one on its current parent.
    onDeckDropped: function(draggedId, targetId) { viewModel.moveDeck(draggedId, targetId) }

    Connections {
        target: screen.viewModel
        function onMoveFinished(error) {
            if (error !== "") screen.toast(error)
            if (screen.pendingMoveSheet) {
                screen.pendingMoveSheet.finish(error)
                screen.pendingMoveSheet = null
            }
        }
        function onImportReportChanged() {
            if (screen.viewModel.showDiffReport) {
                screen.viewModel.showDiffReport = false
                screen.showImportReport()
            }
        }
        function onStreakCelebrationChanged() { screen.showStreakCelebration() }
        function onLoadingChanged() {
            // Each finished load brings the mascot up to date: its mood and
            // line, then what it wears.
            if (!screen.viewModel.isLoading && screen.viewModel.hasLoadedOnce) {
                screen.services.appState.mascot.refresh("dashboard")
                screen.services.appState.mascot.loadEquippedAccessories()
            }
            screen.checkCelebrationsOnce()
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

    TravikFileDialog {
        id: filePicker
        title: "Import Deck"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Deck files (*.apkg *.colpkg *.travik *.APKG *.COLPKG *.TRAVIK)"]
        onAccepted: screen.importFile(selectedFile)
    }

    Component { id: createSheet; CreateDeckSheet {} }
    Component { id: moveSheet; MoveDeckSheet {} }
    Component { id: reportSheet; ImportReportSheet {} }
}
