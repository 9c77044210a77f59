// Where the chosen deck's screen shows. One screen per chosen deck, kept
// while the deck stays chosen: beside the deck column (split) it sits in
// the view's detail slot; over the single column it sits on a page pushed
// in the tab. Crossing the split's width moves the same screen, with all it
// shows, from one place to the other. Going back from the pushed page, or
// the deck screen's own back, clears the choice.
//
//   screen      the dashboard screen: its choice (selectedDeckId), layout
//               (showsColumns, useSplitView), detail slot and navigation
//   deckScreen  the chosen deck's screen; null while none is chosen
import QtQuick
import QtQuick.Window

Item {
    id: placement

    required property Item screen
    readonly property var navigation: screen.navigation
    readonly property var services: screen.services

    property Item deckScreen: null
    property Item deckPage: null

    function deckName(deckId) {
        for (const deck of screen.viewModel.allDecks) if (deck.id === deckId) return deck.name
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
        // Owned by the dashboard screen, whichever place shows it.
        const built = component.createObject(screen, { services: services, deckId: deckId, deckName: deckName(deckId),
                                                       navigation: besideNavigation, visible: false })
        if (built) built.anchors.fill = Qt.binding(function() { return built.parent })
        return built
    }
    // The page takes the screen as soon as it is built, before the tab
    // hides the dashboard for it.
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
        const moving = deckScreen !== null && deckScreen.deckId === screen.selectedDeckId
        const focused = moving ? screen.Window.activeFocusItem : null
        placeSelectedDeck()
        if (focused && screen.Window.activeFocusItem !== focused && typeof focused.forceActiveFocus === "function")
            focused.forceActiveFocus()
    }
    function placeSelectedDeck() {
        if (deckScreen !== null && deckScreen.deckId !== screen.selectedDeckId) {
            if (!closeDeckPage()) return
            const old = deckScreen
            deckScreen = null
            old.visible = false
            old.destroy()
        }
        if (screen.selectedDeckId === "") {
            screen.deckShownBeside = false
            closeDeckPage()
            return
        }
        if (deckScreen === null) deckScreen = buildDeckScreen(screen.selectedDeckId)
        if (deckScreen === null) return
        if (!screen.showsColumns) {
            screen.deckShownBeside = false
            if (closeDeckPage()) deckScreen.visible = false
        } else if (screen.useSplitView) {
            // The page goes and the slot shows first, so that the screen
            // stays shown while it moves (shown again, it would reload its
            // deck).
            if (!closeDeckPage()) return
            screen.deckShownBeside = true
            deckScreen.parent = screen.deckDetailSlot
            deckScreen.visible = true
        } else if (deckPage === null) {
            // A page is pushed only while the dashboard is the tab's top
            // screen; it takes the screen from the slot, which then hides.
            const screens = navigationScreens()
            if (navigation && navigation.pushComponent !== undefined
                && (screens === null || navigation.currentScreen === screen))
                deckPage = navigation.pushComponent(deckPageComponent, {})
            if (deckPage !== null) takeDeckScreen(deckPage)
            screen.deckShownBeside = false
        }
    }
    Connections {
        target: placement.screen
        function onSelectedDeckIdChanged() { Qt.callLater(placement.presentSelectedDeck) }
        function onUseSplitViewChanged() { Qt.callLater(placement.presentSelectedDeck) }
        function onShowsColumnsChanged() { Qt.callLater(placement.presentSelectedDeck) }
    }
    Connections {
        target: placement.navigation
        ignoreUnknownSignals: true
        function onScreensChanged() {
            const screens = placement.navigationScreens()
            // The learner went back from the pushed page.
            if (placement.deckPage !== null && screens !== null && screens.indexOf(placement.deckPage) < 0) {
                placement.deckPage = null
                placement.screen.selectedDeckId = ""
            }
            Qt.callLater(placement.presentSelectedDeck)
        }
    }
    Component {
        id: deckPageComponent
        FocusScope {
            id: page
            objectName: "deckPage"
            property var services: null
            Component.onCompleted: placement.takeDeckScreen(page)
            // The tab's header names the deck screen shown here.
            readonly property string title: placement.deckScreen && placement.deckScreen.title !== undefined
                                            ? placement.deckScreen.title : ""
        }
    }
    // What the deck screen navigates with: other screens are pushed over
    // the whole tab; its back clears the choice.
    QtObject {
        id: besideNavigation
        readonly property var overlays: placement.screen.overlays
        function push(route, properties) {
            return placement.navigation ? placement.navigation.push(route, properties) : null
        }
        function back() { placement.screen.selectedDeckId = "" }
    }
    Component.onDestruction: if (deckScreen) deckScreen.destroy()
}
