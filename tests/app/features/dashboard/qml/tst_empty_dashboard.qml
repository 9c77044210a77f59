// A learner without decks (the screen with no database): the starter-deck
// panel greets them at every window size; once it is skipped, the welcome
// card offers the ways to a first deck, inside the deck column at split
// width (where the column's "+" menu is) and in the single column below it,
// with no floating "+" before the first deck.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Dashboard
import "qrc:/travik/shell"

TestCase {
    id: testCase
    name: "EmptyDashboard"
    width: 1440
    height: 900
    visible: true
    when: windowShown

    Component {
        id: harness
        Item {
            id: root
            property alias screen: screen
            property alias overlays: overlays
            // Records what the screen pushes instead of building the screens.
            property var pushes: []
            QtObject {
                id: fakeNavigation
                property var overlays: overlays
                function push(route, properties) { root.pushes = root.pushes.concat([{ route: route, properties: properties }]) }
            }
            DashboardScreen {
                id: screen
                anchors.fill: parent
                services: noDatabaseServices
                navigation: fakeNavigation
            }
            OverlayHost {
                id: overlays
                anchors.fill: parent
                z: 10
            }
        }
    }

    // A stored sign-in the locked keychain keeps from us; reading it again
    // finds the keychain open and nobody signed in.
    Component {
        id: lockedHarness
        Item {
            id: lockedRoot
            property alias screen: lockedScreen
            QtObject {
                id: lockedAccount
                property bool signedIn: false
                property bool keychainHoldsAccount: true
                property bool backupPromptVisible: false
                property bool showAuthSheet: false
                property int reads: 0
                function readKeychainAgain() { reads += 1; keychainHoldsAccount = false }
            }
            property alias account: lockedAccount
            DashboardScreen {
                id: lockedScreen
                anchors.fill: parent
                services: noDatabaseServices
                account: lockedAccount
            }
        }
    }

    // The screen with its starter panel skipped.
    function shown(width, height) {
        const h = greeted(width, height)
        // The panel scrolls at small sizes; its button is pressed wherever it lies.
        findVisible(h.screen, "starterSetupSkipButton").clicked()
        tryVerify(() => findVisible(h.screen, "dashboardEmpty") !== null)
        tryVerify(() => h.screen.arrangementOpacity === 1)
        waitForRendering(h)
        return h
    }
    // The screen as it first comes up: loaded, the starter panel built.
    function greeted(width, height) {
        const h = createTemporaryObject(harness, testCase, { width: width, height: height })
        tryVerify(() => h.screen.viewModel.hasLoadedOnce && !h.screen.viewModel.isLoading, 10000)
        tryVerify(() => findVisible(h.screen, "starterDeckSetup") !== null, 10000)
        waitForRendering(h)
        return h
    }

    // The item named `name` that is on screen.
    function findVisible(item, name) {
        if (item.objectName === name && item.visible) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findVisible(item.children[i], name)
            if (found) return found
        }
        return null
    }

    // Wholly inside the window and not covered by the other item.
    function inside(h, item) {
        const r = item.mapToItem(h, 0, 0, item.width, item.height)
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= h.width && r.y + r.height <= h.height
    }
    function overlap(h, a, b) {
        const p = a.mapToItem(h, 0, 0, a.width, a.height), q = b.mapToItem(h, 0, 0, b.width, b.height)
        return p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height
    }

    function init_data() {
        return [{ tag: "1440x900", width: 1440, height: 900 }, { tag: "800x600", width: 800, height: 600 }]
    }

    function test_every_way_to_a_first_deck_is_on_screen(data) {
        const h = shown(data.width, data.height)
        const names = ["browseStarterDecksButton", "createDeckButton", "importAnkiDeckButton"]
        const items = names.map(name => findVisible(h.screen, name))
        for (let i = 0; i < names.length; ++i) {
            verify(items[i] !== null, names[i] + " is shown")
            verify(inside(h, items[i]), names[i] + " lies inside the window")
        }
        compare(findVisible(h.screen, "floatingCreateMenu"), null)
        const empty = findVisible(h.screen, "dashboardEmpty")
        if (data.width >= 1160) {
            // Inside the deck column, below its header and its "+" menu;
            // the overview pane beside it.
            const column = findVisible(h.screen, "deckColumn")
            verify(column !== null)
            verify(within(empty, column), "the welcome card lies inside the deck column")
            for (const item of items) verify(within(item, column), item.objectName + " lies inside the deck column")
            const plus = findVisible(findChild(h.screen, "deckColumnHeader"), "addMenuButton")
            verify(plus !== null)
            verify(!overlap(h, plus, empty))
            verify(findVisible(h.screen, "overviewPane") !== null)
        } else {
            // The single column: centred, with no floating "+" over it.
            compare(findVisible(h.screen, "addMenuButton"), null)
            const r = empty.mapToItem(h, 0, 0, empty.width, empty.height)
            fuzzyCompare(r.x + r.width / 2, h.width / 2, 1)
        }
    }

    function within(item, frame) {
        const r = item.mapToItem(frame, 0, 0, item.width, item.height)
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= frame.width + 0.5 && r.y + r.height <= frame.height + 0.5
    }

    function test_create_deck_opens_the_create_sheet_for_a_deck(data) {
        const h = shown(data.width, data.height)
        mouseClick(findVisible(h.screen, "createDeckButton"))
        const sheet = findChild(h.overlays, "createDeckSheet")
        verify(sheet !== null)
        compare(sheet.kind, "deck")
    }

    // The starter panel fills the screen by itself, with nothing of the
    // dashboard beside it; it comes back on a new screen.
    function test_the_starter_panel_greets_a_learner_without_decks(data) {
        const h = greeted(data.width, data.height)
        const panel = findVisible(h.screen, "starterDeckSetup")
        compare([panel.width, panel.height], [h.width, h.height])
        for (const name of ["dashboardEmpty", "splitArrangement", "singleColumn", "addMenuButton"])
            compare(findVisible(h.screen, name), null, name + " shows beside the starter panel")
        verify(findVisible(panel, "starterSetupImportButton") !== null)
        compare(h.pushes, [])
    }

    // Decks kept under a sign-in the keychain holds are not gone: no
    // starter deck is offered over them; the dashboard says they wait and
    // reads the keychain again on request.
    function test_a_locked_keychain_shows_that_the_decks_wait(data) {
        const h = createTemporaryObject(lockedHarness, testCase, { width: data.width, height: data.height })
        tryVerify(() => h.screen.viewModel.hasLoadedOnce && !h.screen.viewModel.isLoading, 10000)
        const card = findVisible(h.screen, "dashboardKeychainLocked")
        verify(card !== null, "the keychain's card shows")
        verify(inside(h, card))
        for (const name of ["starterDeckSetup", "dashboardEmpty", "browseStarterDecksButton"])
            compare(findVisible(h.screen, name), null, name + " shows over the account's decks")
        const again = findVisible(h.screen, "dashboardReadKeychainAgain")
        verify(again !== null && inside(h, again))
        mouseClick(again)
        compare(h.account.reads, 1)
        // Open, and nobody was stored: a learner without decks again.
        tryVerify(() => findVisible(h.screen, "starterDeckSetup") !== null, 10000)
        compare(findVisible(h.screen, "dashboardKeychainLocked"), null)
    }

    // With reduced motion the skip shows the empty dashboard at once.
    function test_skipping_with_reduced_motion_shows_the_empty_dashboard_at_once(data) {
        const h = greeted(data.width, data.height)
        TravikAccessibility.reduceMotion = true
        findVisible(h.screen, "starterSetupSkipButton").clicked()
        TravikAccessibility.reduceMotion = false
        verify(findVisible(h.screen, "dashboardEmpty") !== null)
        compare(h.screen.arrangementOpacity, 1)
    }

    // "Browse starter decks" leads to the shop's shelf and leaves the
    // dashboard as it was.
    function test_browse_starter_decks_goes_to_the_shop(data) {
        const h = shown(data.width, data.height)
        h.screen.services.appState.selectedTab = "dashboard"
        mouseClick(findVisible(h.screen, "browseStarterDecksButton"))
        compare(h.screen.services.appState.selectedTab, "shop")
        compare(h.pushes, [])
        verify(findVisible(h.screen, "dashboardEmpty") !== null)
        compare(findVisible(h.screen, "starterDeckSetup"), null)
        h.screen.services.appState.selectedTab = "dashboard"
    }

    // At split width the deck column's "+" offers the four ways, as with decks.
    function test_the_plus_menu_offers_create_deck() {
        const h = shown(1440, 900)
        const plus = findVisible(findChild(h.screen, "deckColumnHeader"), "addMenuButton")
        mouseClick(plus)
        const menu = findChild(h.screen, "headerCreateMenu")
        tryVerify(() => menu.opened)
        let create = null
        for (let i = 0; i < menu.count; ++i) if (menu.itemAt(i).objectName === "menu_createDeck") create = menu.itemAt(i)
        verify(create !== null)
        create.triggered()
        const sheet = findChild(h.overlays, "createDeckSheet")
        verify(sheet !== null)
        compare(sheet.kind, "deck")
    }
}
