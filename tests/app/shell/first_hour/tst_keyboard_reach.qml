import QtQuick
import QtQuick.Controls
import QtTest

// What a mouse reaches the keyboard reaches too: every control of the
// dashboard, a deck's page and its share sheet is a Tab stop, each stop
// scrolled into view as the keyboard lands on it, and a deck's name (in the
// deck column and in the deck table) opens its page. Each sheet and dialog
// holds the keyboard while it is open, its buttons among its stops, and the
// control that opened it has the keyboard again when it closes.
WholeAppWalk {
    id: walk
    name: "KeyboardReach"

    function init() {
        openFreshWindow()
        passFirstRun()
        // Two pages of cards: rows and page controls below the fold; a card
        // studied yesterday, so the dashboard's activity cards show too, below
        // the fold.
        verify(firstHour.createDeckWithCards("local", "Geography", 52))
        verify(firstHour.answerAtLocalTime("Geography", 0, 1, 10, 0))
        openWindowAgain()
        waitFor("deckList")
    }
    function cleanup() { closeWindow() }

    // The controls under `root` a pointer can act on: buttons, mouse areas
    // and tap handlers, shown and enabled (scroll bars aside: the keyboard
    // scrolls by going to a stop).
    function clickables(root) {
        const found = []
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.pop()
            if (!node.visible || !node.enabled || node.opacity === 0) continue
            const type = String(node)
            if (type.indexOf("ScrollBar") >= 0) continue
            const isButton = typeof node.clicked === "function" && node.pressed !== undefined && node.checkable !== undefined
            if (isButton || type.indexOf("QQuickMouseArea") === 0) found.push(node)
            const handlers = node.resources
            for (let i = 0; handlers && i < handlers.length; ++i) {
                if (String(handlers[i]).indexOf("QQuickTapHandler") === 0 && handlers[i].enabled) found.push(node)
            }
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return found
    }
    // The stops of one round of Tab from where the keyboard is, each shown
    // with its ring and in view when the keyboard is on it.
    function tabRound() {
        const stops = []
        for (let presses = 0; presses < 200; ++presses) {
            keyClick(Qt.Key_Tab)
            const stop = window.activeFocusItem
            if (stop === null || stop === window.contentItem) continue
            if (stops.indexOf(stop) >= 0) break
            stops.push(stop)
            if (stop.objectName === "tabStrip") continue
            verify(focusShows(stop), "the keyboard does not show on " + describe(stop))
            tryVerify(function() { return inView(stop) }, slow, describe(stop) + " stays out of view")
        }
        return stops
    }
    // The clickables under `root` no stop of `stops` is, holds or lies in.
    function unreached(root, stops) {
        return clickables(root).filter(function(control) {
            return !stops.some(function(stop) { return holdsItem(stop, control) || holdsItem(control, stop) })
        }).map(describe)
    }

    function test_every_control_is_a_stop_data() {
        return [{ tag: "split, 1440x900", width: 1440, height: 900, column: "deckColumn" },
                { tag: "single column, 800x600", width: 800, height: 600, column: "singleColumn" }]
    }
    function test_every_control_is_a_stop(data) {
        window.width = data.width
        window.height = data.height
        const dashboard = waitFor("dashboardView")
        const column = waitFor(data.column, dashboard)
        tabTo("deckNameButton", column)
        compare(unreached(dashboard, tabRound()), [])
        shot("reach-01-dashboard-" + data.width)

        // The deck's name opens its page.
        pressByKeys("deckNameButton", column)
        const detail = waitFor("deckDetailView")
        tabTo("reviewDeckButton", detail)
        const deckStops = tabRound()
        compare(unreached(detail, deckStops), [])
        // Down the page: the rows in their order, then the page controls.
        const list = waitFor("deckCardList", detail)
        const down = deckStops.slice(0, deckStops.indexOf(find("addCardButton", detail)))
                              .filter(function(stop) { return holdsItem(list, stop) })
                              .map(function(stop) { return stop.mapToItem(list.contentItem, 0, 0).y })
        verify(down.length > 50, "the page's rows and controls are not all stops: " + down.length)
        for (let i = 1; i < down.length; ++i) verify(down[i] > down[i - 1], "Tab goes up the page at stop " + i + ": " + down.join(" "))
        // A card row opens by Return, its menu by the Menu key.
        const row = tabTo("rowToggleButton", detail)
        keyClick(Qt.Key_Return)
        waitFor("cardSummary", row.parent)
        shot("reach-02-deck-page-" + data.width)

        tabTo("deckActionsButton", detail)
        keyClick(Qt.Key_Return)
        waitFor("shareDeckItem")
        for (let i = 0; i < 10 && !focusedNamed("shareDeckItem"); ++i) keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        const share = waitFor("shareDeckSheet")
        waitFor("copyCodeButton", share)
        const stops = tabRound()
        for (const stop of stops) verify(holdsItem(share, stop), describe(stop) + " is behind the share sheet")
        compare(unreached(share, stops), [])
        shot("reach-03-share-sheet-" + data.width)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return find("shareDeckSheet") === null }, slow)
    }

    // The deck table (the overview's list once the deck column is hidden):
    // a deck's name there is a stop that opens its page too.
    function test_a_deck_name_in_the_table_opens_its_page() {
        const dashboard = waitFor("dashboardView")
        pressByKeys("deckColumnToggle", waitFor("deckColumnHeader", dashboard))
        tryVerify(function() { return find("deckColumn", dashboard) === null }, slow, "the deck column stays")
        const table = waitFor("overviewDeckList", dashboard)
        pressByKeys("deckNameButton", table)
        waitFor("deckDetailView")
        shot("reach-04-from-the-table")
    }

    // Each sheet and dialog from its opener: the keyboard inside, Tab and
    // Shift+Tab around its stops (its buttons among them) and never behind
    // it; closed, the keyboard is on the opener again.
    function test_a_sheet_holds_the_keyboard_and_gives_it_back_data() {
        return [
            { tag: "New Deck", open: openNewDeck, stops: ["createCancel", "deckNameField", "deckDescriptionField",
                                                           "createDeckButton"] },
            { tag: "New Card", open: openNewCard, stops: ["cardEditorCancel", "tagField", "cardEditorSave"] },
            { tag: "Share", open: openShare, stops: ["copyCodeButton", "includeSchedulingToggle", "exportButton",
                                                     "closeShareButton"] },
            { tag: "End session?", open: openEndSession, stops: ["dialogAction_End session",
                                                                 "dialogAction_Keep studying"] },
        ]
    }
    function test_a_sheet_holds_the_keyboard_and_gives_it_back(data) {
        const opener = data.open()
        const sheet = topSheet()
        tryVerify(function() { return focusWithin(sheet) }, slow, "the sheet does not take the keyboard")
        for (const backward of [false, true]) {
            const seen = []
            for (let i = 0; i < 2 * data.stops.length + 6; ++i) {
                const before = window.activeFocusItem
                keyClick(Qt.Key_Tab, backward ? Qt.ShiftModifier : Qt.NoModifier)
                // A field's editing page hands the keyboard on in its own time.
                tryVerify(function() { return window.activeFocusItem !== before }, slow,
                          "Tab does not leave " + describe(before))
                const stop = window.activeFocusItem
                verify(focusWithin(sheet), "Tab left the sheet for " + describe(stop))
                verify(focusShows(stop), "the keyboard does not show on " + describe(stop))
                for (let node = stop, depth = 0; node && depth < 4; node = node.parent, ++depth) seen.push(node.objectName)
            }
            for (const name of data.stops) verify(seen.indexOf(name) >= 0, name + " is no stop of " + data.tag + ": " + seen.filter(n => n !== "").join(", "))
        }
        shot("reach-05-" + data.tag.replace(/[ ?]/g, ""))
        keyClick(Qt.Key_Escape)
        // A card typed into asks before it goes (the field's page passes
        // Escape on in its own time).
        tryVerify(function() { return topSheet() !== sheet }, slow, "Escape leaves " + data.tag + " open")
        const ask = topSheet()
        if (ask !== null) pressByKeys("dialogAction_Discard Changes", ask)
        tryVerify(function() { return topSheet() === null }, slow, "Escape leaves " + data.tag + " open")
        tryVerify(function() { return opener.activeFocus }, slow,
                  "the keyboard is not back on its opener but on " + describe(window.activeFocusItem))
    }

    // Return in New Deck's name field creates the deck, as Create Deck does.
    function test_return_in_the_new_deck_name_creates_it() {
        const plus = openNewDeck()  // "Rivers" typed
        keyClick(Qt.Key_Return)
        tryVerify(function() { return find("createDeckSheet") === null }, slow, "Return leaves New Deck open")
        tryVerify(function() { return firstHour.deckNames("local").indexOf("Rivers") >= 0 }, slow,
                  "no deck Rivers: " + firstHour.deckNames("local"))
        tryVerify(function() { return plus.activeFocus }, slow, "the keyboard is not back on the + button")
    }

    // The openers, each reached by keys; each returns the control the
    // keyboard should come back to.
    function openNewDeck() {
        const plus = tabTo("addMenuButton", waitFor("deckColumnHeader"))
        keyClick(Qt.Key_Return)
        waitFor("menu_createDeck")
        for (let i = 0; i < 10 && !focusedNamed("menu_createDeck"); ++i) keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        const sheet = waitFor("createDeckSheet")
        tryVerify(function() { return focusedNamed("deckNameField", sheet) !== null }, slow)
        type("Rivers")  // Create Deck is a stop once there is a name
        return plus
    }
    function openNewCard() {
        pressByKeys("deckNameButton", waitFor("deckColumn"))
        const add = tabTo("addCardButton", waitFor("deckDetailView"))
        keyClick(Qt.Key_Return)
        const editor = waitFor("cardEditorSheet")
        const front = waitFor("field_Front", editor)
        const page = waitFor("fieldWebView", front)
        tryVerify(function() { return page.parent.ready && focusWithin(front) }, slow,
                  "the New Card sheet does not start in Front")
        // Add Card is a stop once the card has a front.
        type("Nile")
        tryVerify(function() { return shownText(front.text).indexOf("Nile") >= 0 }, slow,
                  "the typed front does not arrive: " + front.text)
        tryVerify(function() { return editor.viewModel.canSave }, slow)
        return add
    }
    function openShare() {
        pressByKeys("deckNameButton", waitFor("deckColumn"))
        const actions = tabTo("deckActionsButton", waitFor("deckDetailView"))
        keyClick(Qt.Key_Return)
        waitFor("shareDeckItem")
        for (let i = 0; i < 10 && !focusedNamed("shareDeckItem"); ++i) keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        waitFor("copyCodeButton", waitFor("shareDeckSheet"))
        return actions
    }
    function openEndSession() {
        pressByKeys("studyButton", waitFor("deckColumn"))
        const session = waitFor("reviewSessionView")
        tryVerify(function() { return !session.viewModel.isLoading && session.viewModel.card.cardCount > 0 }, slow)
        const content = waitFor("cardContentView", session)
        tryVerify(function() { return content.questionRenderCount > 0 && session.cardOpacity === 1 }, slow)
        keyClick(Qt.Key_Space)
        tryVerify(function() { return session.viewModel.card.isAnswerShown }, slow)
        keyClick("3")
        tryVerify(function() { return session.viewModel.summary.reviewedCount === 1 && !session.viewModel.isSubmitting },
                  slow)
        const before = window.activeFocusItem
        keyClick(Qt.Key_Escape)
        compare(waitFor("overlayDialog").title, "End session?")
        return before
    }
}
