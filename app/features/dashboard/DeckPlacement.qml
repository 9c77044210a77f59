// Where the chosen deck's screen shows. One screen per chosen deck, kept
// while the deck stays chosen: beside the deck column (split) it sits in
// the view's detail slot; over the single column it sits on a page pushed
// in the tab. Crossing the split's width moves the same screen, with all it
// shows, from one place to the other. Going back from the pushed page, or
// the deck screen's own back, clears the choice (choiceCleared).
//
//   screen        the dashboard screen: the tab's screen a page is pushed
//                 over, and the owner of the deck screens built here
//   services      the application's services (the deck screen's route)
//   viewModel     the screen's DashboardViewModel (the decks' names)
//   navigation    the tab's host (push, back, its screens); may be null
//   overlays      the overlay host the deck screen opens its sheets on
//   chosenDeckId  the chosen deck; empty: none
//   split         the split arrangement shows
//   showsColumns  an arrangement shows (not the starter panel)
//   slot          where the deck screen sits beside the deck column
//   shownBeside   the deck screen is in the slot
//   deckScreen    the chosen deck's screen; null while none is chosen
import QtQuick
import QtQuick.Window
import Travik.Shell
import Travik.Features.Dashboard

Item {
    id: placement

    required property Item screen
    required property AppServices services
    required property DashboardViewModel viewModel
    property var navigation: null
    property var overlays: null
    required property string chosenDeckId
    required property bool split
    required property bool showsColumns
    required property Item slot

    property bool shownBeside: false
    property Item deckScreen: null
    property Item deckPage: null

    // The learner went back from the deck's screen: no deck is chosen.
    signal choiceCleared()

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
        const moving = deckScreen !== null && deckScreen.deckId === chosenDeckId
        const focused = moving ? placement.Window.activeFocusItem : null
        placeSelectedDeck()
        if (focused && placement.Window.activeFocusItem !== focused && typeof focused.forceActiveFocus === "function")
            focused.forceActiveFocus()
    }
    function placeSelectedDeck() {
        if (deckScreen !== null && deckScreen.deckId !== chosenDeckId) {
            if (!closeDeckPage()) return
            const old = deckScreen
            deckScreen = null
            old.visible = false
            old.destroy()
        }
        if (chosenDeckId === "") {
            shownBeside = false
            closeDeckPage()
            return
        }
        if (deckScreen === null) deckScreen = buildDeckScreen(chosenDeckId)
        if (deckScreen === null) return
        if (!showsColumns) {
            shownBeside = false
            if (closeDeckPage()) deckScreen.visible = false
        } else if (split) {
            // The page goes and the slot shows first, so that the screen
            // stays shown while it moves (shown again, it would reload its
            // deck).
            if (!closeDeckPage()) return
            shownBeside = true
            deckScreen.parent = slot
            deckScreen.visible = true
        } else if (deckPage === null) {
            // A page is pushed only while the dashboard is the tab's top
            // screen; it takes the screen from the slot, which then hides.
            const screens = navigationScreens()
            if (navigation && navigation.pushComponent !== undefined
                && (screens === null || navigation.currentScreen === screen))
                deckPage = navigation.pushComponent(deckPageComponent, {})
            if (deckPage !== null) takeDeckScreen(deckPage)
            shownBeside = false
        }
    }
    onChosenDeckIdChanged: Qt.callLater(presentSelectedDeck)
    onSplitChanged: Qt.callLater(presentSelectedDeck)
    onShowsColumnsChanged: Qt.callLater(presentSelectedDeck)
    Connections {
        target: placement.navigation
        ignoreUnknownSignals: true
        function onScreensChanged() {
            const screens = placement.navigationScreens()
            // The learner went back from the pushed page.
            if (placement.deckPage !== null && screens !== null && screens.indexOf(placement.deckPage) < 0) {
                placement.deckPage = null
                placement.choiceCleared()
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
        readonly property var overlays: placement.overlays
        function push(route, properties) {
            return placement.navigation ? placement.navigation.push(route, properties) : null
        }
        function back() { placement.choiceCleared() }
    }
    Component.onDestruction: if (deckScreen) deckScreen.destroy()
}
