import QtQuick
import QtQuick.Controls
import QtTest

// A new user's way through the Insights tab: a package with a real history
// and nested decks (SpanishAnkiExportReal) opened with Travik, the overview
// with its tiles, streak block and forecast over the whole history, the
// scope menu with the deck tree, a deck chosen there and the way back to
// the collection, a deck tile handing its deck to Browse once, and the
// graph segment.
WholeAppWalk {
    id: walk
    name: "Insights"

    function test_insights() {
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")

        firstHour.app.openUrl("file://" + firstHour.fixture("anki/SpanishAnkiExportReal.apkg"))
        const report = waitFor("importShareSheet")
        // A real history of 30,000 reviews: the import takes a while.
        tryVerify(function() { return find("reportDoneButton", report) !== null }, 10 * slow, "the import does not end")
        click("closeReportButton", report)
        tryVerify(function() { return find("importShareSheet") === null }, slow)

        // The overview: the last year is empty, the header stays; all time
        // brings tiles, the streak block and the forecast.
        click("tabButton_insights")
        compare(waitFor("insightsSegments").Accessible.name, "Insights section")
        waitFor("statsEmpty")
        waitFor("scopePicker")
        click("rangeChip_0")
        waitFor("statsSections")
        waitFor("overviewTiles")
        waitFor("insightsStreakCard")
        waitFor("forecastCard")
        tryVerify(function() { return find("tileRow_0") !== null }, slow, "no tiles")
        wait(800)
        shot("01-insights-overview")

        // The scope menu: "Collection" first, then the decks; a deck with
        // sub-decks opens its own menu, whose first entry takes it whole.
        click("scopeChip")
        const menu = waitFor("scopePicker").menu
        tryVerify(function() { return menu.opened }, slow)
        compare(menu.itemAt(0).text, "Collection")
        shot("02-insights-scope-menu")
        let chosen = ""
        for (let i = 2; i < menu.count && chosen === ""; ++i) {
            const entry = menu.itemAt(i)
            if (entry && entry.subMenu) {
                mouseClick(entry)
                const sub = entry.subMenu
                tryVerify(function() { return sub.opened }, slow)
                const all = sub.itemAt(0)
                verify(all.text.endsWith(" (all)"), all.text)
                chosen = sub.title
                mouseClick(all)
            }
        }
        verify(chosen !== "", "no deck with sub-decks in the menu")
        tryCompare(waitFor("scopeLabel"), "text", chosen, slow)
        wait(600)
        shot("03-insights-deck-scope")

        // Back to the whole collection.
        click("scopeChip")
        tryVerify(function() { return menu.opened }, slow)
        mouseClick(menu.itemAt(0))
        tryCompare(waitFor("scopeLabel"), "text", "Collection", slow)
        waitFor("statsSections")

        // A deck tile opens Browse on that deck; Overview then Browse is
        // the whole browser again.
        const tile = waitFor("tileRow_0")
        const page = waitFor("statsPage")
        page.contentY = 0
        click("tileRow_0")
        waitFor("browserSearchField")
        const handed = waitFor("insightsBrowser").viewModel.search.selectedDeckId
        verify(handed !== "", "the browser is not on the tile's deck")
        tryVerify(function() { const count = find("browserCount"); return count && count.text !== "" }, slow)
        shot("04-insights-browse-handoff")
        click("underlineTab_overview")
        waitFor("statsSections")
        click("underlineTab_browse")
        waitFor("browserSearchField")
        compare(waitFor("insightsBrowser").viewModel.search.selectedDeckId, "", "the browser kept the deck filter")
        tryVerify(function() { const count = find("browserCount"); return count && count.text !== "" }, slow)
        shot("05-insights-browse-unfiltered")

        click("underlineTab_graph")
        waitFor("knowledgeMapView")
        shot("06-insights-graph")
        closeWindow()
    }
}
