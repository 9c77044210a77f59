import QtQuick
import QtQuick.Controls
import QtTest

// The home screen of the real window. A learner without decks meets the
// starter-deck panel; once it is skipped, "Browse starter decks" of the
// empty dashboard leads to the shop's shelf. With decks, at 1440x900 a
// deck opens beside the deck column, which hides and shows with the
// header's toggle; at 800x600 the single column shows and the open deck is
// pushed over it, the same deck screen going back beside the column when
// the window is wide again. A deck moves under another from its row's menu
// and back to the top level from its own screen, in the same sheet.
WholeAppWalk {
    name: "Dashboard"

    // The name button of the deck row showing `name`, under `root`.
    function deckButton(name, root) {
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.shift()
            if (node.objectName === "deckNameButton" && shown(node)) {
                const label = find("deckName", node)
                if (label && label.text === name) return node
            }
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return null
    }
    function openDeck(name, root) {
        let button = null
        tryVerify(function() { button = deckButton(name, root); return button !== null }, slow, "no deck " + name)
        bringIntoView(button)
        mouseClick(button)
    }
    function deckBeside() {
        const column = find("deckDetailColumn")
        return column ? find("deckDetailView", column) : null
    }
    // The dashboard's row of the deck named `name`, or null.
    function dashboardRow(name) {
        const rows = find("dashboardView").viewModel.deckRows
        for (let i = 0; i < rows.length; ++i) if (rows[i].name === name) return rows[i]
        return null
    }
    function withDecks() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards("local", "Biology", 12))
        verify(firstHour.createDeckWithCards("local", "Chemistry", 8))
        // The dashboard shows them once entered again.
        click("tabButton_settings")
        click("tabButton_dashboard")
        return waitFor("deckColumn")
    }

    function test_a_browse_starter_decks_leads_to_the_shop() {
        openFreshWindow()
        passFirstRun(true)
        const panel = waitFor("starterDeckSetup", waitFor("dashboardView"))
        compare(find("dashboardEmpty"), null)
        compare(find("splitArrangement"), null)
        shot("dash-01-starter-panel")
        // At 800x600 the other ways on stay on screen below the tiles.
        window.width = 800
        window.height = 600
        tryVerify(function() { return window.contentItem.width === 800 && window.contentItem.height === 600 }, slow)
        for (const name of ["starterSetupImportButton", "starterSetupSkipButton"]) {
            const button = waitFor(name, panel)
            tryVerify(function() { return button.mapToItem(null, 0, button.height).y <= window.height && inView(button) },
                      slow, name + " sits below the fold at 800x600")
        }
        window.width = 1440
        window.height = 900
        click("starterSetupSkipButton", panel)
        const empty = waitFor("dashboardEmpty")
        // At split width the welcome card stands in the deck column, under
        // the column's "+".
        const column = find("deckColumn")
        if (window.width >= 1160) {
            verify(column !== null, "no deck column at split width")
            const r = empty.mapToItem(column, 0, 0, empty.width, empty.height)
            verify(r.x >= 0 && r.x + r.width <= column.width + 0.5, "the welcome card runs out of the deck column")
            waitFor("addMenuButton", waitFor("deckColumnHeader"))
        }
        shot("dash-02-empty-dashboard")
        click("browseStarterDecksButton", empty)
        waitFor("starterDownload_usmle", waitFor("shopView"))
        compare(firstHour.app.appState.selectedTab, "shop")
        shot("dash-03-shop-shelf")
        closeWindow()
    }

    function test_b_a_deck_opens_beside_the_deck_column() {
        const column = withDecks()
        waitFor("splitArrangement")
        // A deck with only new cards offers them, and no "0 due".
        tryVerify(function() { return deckButton("Biology", column) !== null }, slow)
        const biologyRow = deckButton("Biology", column)
        compare(waitFor("countChip_new", biologyRow).children[0].text, "12")
        compare(find("countChip_due", biologyRow), null)
        shot("dash-10-split")

        openDeck("Biology", column)
        tryVerify(function() { return deckBeside() !== null }, slow, "no deck screen beside the column")
        const biology = deckBeside()
        compare(biology.viewModel.deckName, "Biology")
        compare(find("overviewPane"), null)
        verify(find("deckColumn") === column)
        shot("dash-11-deck-beside")
        // The picture at 800x600 moved the screen over the single column
        // and back: still the same one.
        tryVerify(function() { return deckBeside() === biology }, slow)

        openDeck("Chemistry", column)
        tryVerify(function() { const d = deckBeside(); return d !== null && d.viewModel.deckName === "Chemistry" }, slow)

        click("deckColumnToggle", column)
        tryVerify(function() { return find("deckColumn") === null }, slow, "the deck column stays")
        verify(deckBeside() !== null)
        shot("dash-12-deck-column-hidden")

        // Back to the overview: the deck list and the "+" menu are in it now.
        click("backButton", waitFor("deckDetailColumn"))
        const header = waitFor("overviewHeader", waitFor("overviewPane"))
        waitFor("overviewDeckList")
        waitFor("addMenuButton", header)
        shot("dash-13-overview-without-deck-column")
        click("deckColumnToggle", header)
        waitFor("deckColumn")
        tryVerify(function() { return find("overviewDeckList") === null && find("addMenuButton", header) === null }, slow)
        closeWindow()
    }

    function test_c_the_single_column_pushes_the_deck() {
        withDecks()
        window.width = 800
        window.height = 600
        waitFor("singleColumn")
        compare(find("splitArrangement"), null)
        picture("dash-20-single-column")
        openDeck("Biology", waitFor("deckList"))
        const page = waitFor("deckPage")
        const biology = waitFor("deckDetailView", page)
        compare(biology.viewModel.deckName, "Biology")
        compare(find("singleColumn"), null)
        picture("dash-21-deck-pushed")

        // Wide: the same screen beside the column; narrow again: pushed.
        window.width = 1440
        window.height = 900
        tryVerify(function() { return deckBeside() === biology }, slow)
        compare(find("deckPage"), null)
        window.width = 800
        window.height = 600
        tryVerify(function() { const page = find("deckPage"); return page !== null && find("deckDetailView", page) === biology },
                  slow, "the deck is not pushed again")

        // The tab's back closes it and clears the choice.
        click("backButton")
        waitFor("singleColumn")
        tryVerify(function() { return find("deckDetailView") === null }, slow, "the deck screen stays")
        window.width = 1440
        window.height = 900
        waitFor("overviewPane")
        compare(deckBeside(), null)
        closeWindow()
    }

    function test_d_a_deck_moves_from_its_row_and_from_its_screen() {
        const column = withDecks()
        let button = null
        tryVerify(function() { button = deckButton("Chemistry", column); return button !== null }, slow)
        const biologyId = dashboardRow("Biology").id
        const chemistryId = dashboardRow("Chemistry").id

        // The row's menu (right button): "Move to…" lists the top level,
        // the current place, and the other deck.
        const row = waitFor("deckRow_" + chemistryId, column)
        bringIntoView(row)
        mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton)
        click("menuMove")
        let sheet = waitFor("moveToFolderSheet")
        compare(waitFor("moveInstruction", sheet).text, "Choose where to move \"Chemistry\"")
        compare(waitFor("moveRow_top", sheet).Accessible.name, "Collection (top level), current location")
        compare(find("moveRow_" + chemistryId, sheet), null)
        shot("dash-30-move-sheet")
        click("moveRow_" + biologyId, sheet)
        tryVerify(function() { return find("moveToFolderSheet") === null }, slow, "the move sheet stays")
        tryVerify(function() { const r = dashboardRow("Chemistry"); return r !== null && r.parentId === biologyId }, slow)
        compare(dashboardRow("Chemistry").depth, 1)

        // From the deck's own screen, back to the top level.
        openDeck("Chemistry", column)
        tryVerify(function() { const d = deckBeside(); return d !== null && d.viewModel.deckName === "Chemistry" }, slow)
        click("deckActionsButton", deckBeside())
        click("moveDeckItem")
        sheet = waitFor("moveToFolderSheet")
        compare(waitFor("moveRow_" + biologyId, sheet).Accessible.name, "Biology, current location")
        compare(find("moveRow_" + chemistryId, sheet), null)
        click("moveRow_top", sheet)
        tryVerify(function() { return find("moveToFolderSheet") === null }, slow, "the move sheet stays")
        tryVerify(function() { const r = dashboardRow("Chemistry"); return r !== null && r.parentId === "" }, slow)
        compare(dashboardRow("Chemistry").depth, 0)
        closeWindow()
    }
}
