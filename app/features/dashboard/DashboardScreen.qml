// The "dashboard" tab: the home screen over the application's services.
// Here the view's requests become sheets, dialogs, toasts and other
// screens: study opens the review session on the deck, a chosen deck opens
// its own screen (beside the deck column or pushed), the starter-deck
// panel greets a learner without decks, deck files are imported, and moves
// and deletes are asked of the view model. Screens of other features are
// reached by route name only.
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

    // The celebrations: one full-window popup at a time through the overlay
    // host (a milestone closes any other), and the freeze banner on top.
    property var celebration: null
    property var pendingCelebration: null
    property int freezeBannerDays: 0

    // A celebration waits for the overlays before it (a prompt, another
    // celebration): one at a time. The first asked is the one that waits,
    // unless a milestone (`replaces`) takes its place.
    property var queuedCelebration: null
    function openCelebration(component, properties, replaces) {
        if (!overlays || celebration) return
        const alreadyWaiting = queuedCelebration !== null
        if (alreadyWaiting && !replaces) return
        queuedCelebration = { component: component, properties: properties }
        if (alreadyWaiting) return
        overlays.whenFree(screen, function() {
            const next = screen.queuedCelebration
            screen.queuedCelebration = null
            if (!next || screen.celebration) return
            const popup = overlays.open(next.component, next.properties)
            if (!popup) return
            screen.celebration = popup
            popup.closed.connect(function() { if (screen.celebration === popup) screen.celebration = null })
        })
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
            openCelebration(milestonePopup, { milestone: result.milestone, bonusGems: result.bonusGems }, true)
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
        function onImportRequested() { filePicker.open() }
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

    // ---- the chosen deck's screen -----------------------------------------

    // One screen per chosen deck, kept while the deck stays chosen: beside
    // the deck column (split) it sits in the view's detail slot; over the
    // single column it sits on a page pushed in the tab. Crossing the
    // split's width moves the same screen, with all it shows, from one
    // place to the other. Going back from the pushed page, or the deck
    // screen's own back, clears the choice.
    property Item deckScreen: null
    property Item deckPage: null

    function deckName(deckId) {
        for (const deck of viewModel.allDecks) if (deck.id === deckId) return deck.name
        return ""
    }
    function navigationScreens() {
        return navigation && navigation.screens !== undefined ? navigation.screens : null
    }
    function buildDeckScreen(deckId) {
        const component = Qt.createComponent(services.catalog.routeUrl("deckDetail"))
        if (component.status !== Component.Ready) {
            console.warn("Dashboard: the deck screen could not be built: " + component.errorString())
            return null
        }
        // Owned by this screen, whichever place shows it.
        const built = component.createObject(screen, { services: services, deckId: deckId, deckName: deckName(deckId),
                                                       navigation: besideNavigation, visible: false })
        if (built) built.anchors.fill = Qt.binding(function() { return built.parent })
        return built
    }
    // The page takes the screen as soon as it is built, before the tab
    // hides this screen for it.
    function takeDeckScreen(page) {
        if (deckScreen === null) return
        deckScreen.parent = page
        deckScreen.visible = true
        deckScreen.focus = true
    }
    // Pops the page holding the deck screen once it is the tab's top screen;
    // until then (a review over it) it stays, and the next change of the
    // tab's screens tries again. True when no page is left.
    function closeDeckPage() {
        if (deckPage === null) return true
        if (!navigation || navigation.currentScreen !== deckPage) return false
        deckPage = null
        navigation.back()
        return true
    }
    // Places the chosen deck's screen. Moving the same screen keeps the
    // keyboard focus where it was (in a sheet over it, for one): the tab
    // hands focus to the screens it shows.
    function presentSelectedDeck() {
        const moving = deckScreen !== null && deckScreen.deckId === selectedDeckId
        const focused = moving ? screen.Window.activeFocusItem : null
        placeSelectedDeck()
        if (focused && screen.Window.activeFocusItem !== focused && typeof focused.forceActiveFocus === "function")
            focused.forceActiveFocus()
    }
    function placeSelectedDeck() {
        if (deckScreen !== null && deckScreen.deckId !== selectedDeckId) {
            if (!closeDeckPage()) return
            const old = deckScreen
            deckScreen = null
            old.visible = false
            old.destroy()
        }
        if (selectedDeckId === "") {
            deckShownBeside = false
            closeDeckPage()
            return
        }
        if (deckScreen === null) deckScreen = buildDeckScreen(selectedDeckId)
        if (deckScreen === null) return
        if (!showsColumns) {
            deckShownBeside = false
            if (closeDeckPage()) deckScreen.visible = false
        } else if (useSplitView) {
            // The page goes and the slot shows first, so that the screen
            // stays shown while it moves (shown again, it would reload its
            // deck).
            if (!closeDeckPage()) return
            deckShownBeside = true
            deckScreen.parent = deckDetailSlot
            deckScreen.visible = true
        } else if (deckPage === null) {
            // A page is pushed only while this screen is the tab's top one;
            // it takes the screen from the slot, which then hides.
            const screens = navigationScreens()
            if (navigation && navigation.pushComponent !== undefined
                && (screens === null || navigation.currentScreen === screen))
                deckPage = navigation.pushComponent(deckPageComponent, {})
            if (deckPage !== null) takeDeckScreen(deckPage)
            deckShownBeside = false
        }
    }
    onSelectedDeckIdChanged: Qt.callLater(presentSelectedDeck)
    onUseSplitViewChanged: Qt.callLater(presentSelectedDeck)
    onShowsColumnsChanged: Qt.callLater(presentSelectedDeck)
    Connections {
        target: screen.navigation
        ignoreUnknownSignals: true
        function onScreensChanged() {
            const screens = screen.navigationScreens()
            // The learner went back from the pushed page.
            if (screen.deckPage !== null && screens !== null && screens.indexOf(screen.deckPage) < 0) {
                screen.deckPage = null
                screen.selectedDeckId = ""
            }
            Qt.callLater(screen.presentSelectedDeck)
        }
    }
    Component {
        id: deckPageComponent
        FocusScope {
            id: page
            objectName: "deckPage"
            property var services: null
            Component.onCompleted: screen.takeDeckScreen(page)
            // The tab's header names the deck screen shown here.
            readonly property string title: screen.deckScreen && screen.deckScreen.title !== undefined
                                            ? screen.deckScreen.title : ""
        }
    }
    // What the deck screen navigates with: other screens are pushed over
    // the whole tab; its back clears the choice.
    QtObject {
        id: besideNavigation
        readonly property var overlays: screen.overlays
        function push(route, properties) { return screen.navigation ? screen.navigation.push(route, properties) : null }
        function back() { screen.selectedDeckId = "" }
    }
    Component.onDestruction: if (deckScreen) deckScreen.destroy()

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
