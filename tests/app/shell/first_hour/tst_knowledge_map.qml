import QtQuick
import QtQuick.Controls
import QtTest

// A new user's way to the knowledge map: empty at first, then two imported
// packages shown as deck bubbles; the tree and the outline list the same
// decks; a deck's details open from the outline and "Open in Browse" lands
// in the browser filtered to that deck's cards.
WholeAppWalk {
    id: walk
    name: "KnowledgeMap"

    function test_knowledge_map() {
        openFreshWindow()
        passFirstRun()

        // Insights offers the map beside the browser; nothing to map yet.
        click("tabButton_insights")
        waitFor("underlineTab_graph")
        shot("00-insights")
        openMap()
        waitFor("knowledgeMapEmpty")
        shot("01-map-empty")

        // Two packages: the music intervals (nested decks) and soltura.
        goHome()
        importAndClose("anki/example_music_intervals.apkg")
        importAndClose("anki/soltura-Example-Deck.apkg")

        openMap()
        const map = waitFor("bubbleMap")
        tryVerify(function() { return map.viewModel.bubbles.length >= 2 }, slow, "no deck bubbles")
        const decks = map.viewModel.treeNodes
        let cards = 0
        for (const deck of decks) cards += deck.cardCount
        verify(cards >= 340, "the map shows " + cards + " cards")
        shot("02-map-decks")

        // The heat menu recolours without a reload.
        click("knowledgeMapHeatMenuButton")
        click("heatMode_coverage")
        tryVerify(function() { return find("knowledgeMapLegend").text.indexOf("learned") >= 0 }, slow)

        // The tree lists every deck under the root.
        click("layout_tree")
        const tree = waitFor("knowledgeTree")
        tryVerify(function() { return chipNames(tree).length === decks.length + 1 }, slow, "the tree misses decks")
        shot("03-tree")

        // The outline lists the same decks with the same counts.
        click("layout_outline")
        const outline = waitFor("knowledgeOutline")
        tryVerify(function() { return outline.count === decks.length }, slow, "the outline misses decks")
        for (let i = 0; i < decks.length; ++i)
            compare(outline.viewModel.outlineRows[i].cardCount, decks[i].cardCount)
        shot("04-outline")

        // A deck's details from its row, then the browser filtered to it.
        const first = outline.viewModel.outlineRows[0]
        click("outlineRow_0")
        const sheet = waitFor("clusterDetailSheet")
        tryVerify(function() { return find("clusterDetailHeading", sheet) !== null }, slow, "no details")
        compare(find("clusterDetailKind", sheet).text, "DECK")
        shot("05-detail")
        click("openInBrowseButton", sheet)
        tryVerify(function() { return find("clusterDetailSheet") === null }, slow, "the sheet stays open")
        tryVerify(function() {
            const count = find("browserCount")
            return count !== null && count.text.startsWith(first.cardCount + " ")
        }, slow, "the browser does not show the deck's " + first.cardCount + " cards")
        shot("06-browser-filtered")

        // The chosen layout is kept when the map is opened anew.
        openMap()
        waitFor("knowledgeOutline")
        click("layout_map")
        waitFor("bubbleMap")
        closeWindow()
    }

    function openMap() {
        click("tabButton_insights")
        click("underlineTab_graph")
        waitFor("knowledgeMapView")
    }
    function goHome() {
        click("tabButton_dashboard")
    }
    function importAndClose(fixture) {
        firstHour.app.openUrl("file://" + firstHour.fixture(fixture))
        const sheet = waitFor("importShareSheet")
        click("closeReportButton", sheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
    }
    function chipNames(root) {
        const names = []
        const stack = [root]
        const seen = new Set()
        while (stack.length > 0) {
            const node = stack.pop()
            if (!node || seen.has(node)) continue
            seen.add(node)
            if (node.objectName === "treeChipName" && shown(node)) names.push(node.text)
            const children = node.children || []
            for (let i = 0; i < children.length; ++i) stack.push(children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        return names
    }
}
