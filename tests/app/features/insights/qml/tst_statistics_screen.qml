import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Insights

// The statistics screen over the real stack: a database holding 2019's
// reviews (RandomReviews) and a deck without any (soltura), then reviews
// made today, a scope without reviews, a missing database and a failing
// reload. Card fronts and deck names are hostile text.
TestCase {
    id: test
    name: "StatisticsScreen"
    when: windowShown
    width: 1440
    height: 900

    property var pushed: []
    readonly property var navigation: ({ overlays: null,
                                         push: function(route, properties) { test.pushed.push([route, properties]) } })

    Component {
        id: screenComponent
        InsightsScreen {}
    }
    Component {
        id: viewComponent
        StatsView {}
    }
    SignalSpy {
        id: loadingSpy
        signalName: "loadingChanged"
    }

    // The window's own item: the test case itself is never shown, so what
    // is checked for being shown is put beside it.
    function stage() { return test.parent }
    function find(item, name) {
        if (!item) return null
        if (item.objectName === name && item.visible) return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = find(children[i], name)
            if (found) return found
        }
        return item.contentItem ? find(item.contentItem, name) : null
    }
    function waitFor(item, name) {
        let found = null
        tryVerify(function() { found = find(item, name); return found !== null }, 10000, "nothing named " + name)
        return found
    }
    // Waits until the model has settled on `phase`: on a busy machine a wait
    // for isLoading alone can pass on the state from before the newest load
    // began (a load the screen replaces, a change whose load follows later).
    function settle(model, phase) {
        tryVerify(() => !model.isLoading && model.loadPhase === phase, 10000,
                  "the load never settled on " + phase)
    }
    // The load follows 250 ms after a scope change: waits until it began
    // (or, when one was under way, ended), then for it to settle.
    function scopeTo(model, deckId, phase) {
        loadingSpy.target = model
        loadingSpy.clear()
        model.setScope(deckId, [deckId])
        tryVerify(() => loadingSpy.count > 0, 10000, "no load after the scope change")
        settle(model, phase)
    }
    function tile(item, label) {
        return find(waitFor(item, "statsTile_" + label), "tileValue").text
    }
    function save(item, name) {
        if (screenshotDir === "") return
        wait(1200)  // the sections' staggered entrance
        waitForRendering(item)
        let saved = false
        item.grabToImage(function(result) { saved = result.saveToFile(screenshotDir + "/" + name + ".png") })
        tryVerify(() => saved, 5000)
    }
    function shots(item, name) {
        save(item, name + "-1440x900")
        item.width = 800
        item.height = 600
        save(item, name + "-800x600")
        item.width = 1440
        item.height = 900
    }

    function test_statistics_through_the_real_stack() {
        const screen = createTemporaryObject(screenComponent, stage(), { services: testServices, navigation: navigation,
                                                                     width: 1440, height: 900 })
        const model = screen.viewModel.statsViewModel

        // 1Y holds none of 2019's reviews: the empty state, the panel kept.
        settle(model, "empty")
        verify(waitFor(screen, "statsEmpty"))
        verify(waitFor(screen, "rangeSelectorPanel"))
        verify(waitFor(screen, "scopePicker"))
        shots(screen, "statistics-empty")
        testServices.appState.selectTab("insights")
        const start = waitFor(waitFor(screen, "statsEmpty"), "emptyStatePrimary")
        const statsPage = waitFor(screen, "statsPage")
        statsPage.contentY = Math.max(0, Math.min(start.mapToItem(statsPage.contentItem, 0, 0).y - 100,
                                                  statsPage.contentHeight - statsPage.height))
        waitForRendering(screen)
        mouseClick(start)
        compare(testServices.appState.selectedTab, "dashboard")

        // All time: every stored review; the ring adds up to them; no heatmap.
        statsPage.contentY = 0
        waitForRendering(screen)
        mouseClick(waitFor(screen, "rangeChip_0"))
        settle(model, "content")
        compare(tile(screen, "REVIEWS"), "110")
        let rated = 0
        for (const slice of model.ratingSlices) rated += slice.value
        compare(rated, 110)
        const ratingColours = { Again: "#ef4444", Hard: "#f59e0b", Good: "#10b981", Easy: "#7075f3" }
        for (const label in ratingColours)
            compare(waitFor(screen, "legendSwatch_" + label).color, Qt.color(ratingColours[label]), label)
        const stateColours = { New: "#818cf8", Learning: "#f59e0b", Review: "#34d399", Relearning: "#ef6b6b" }
        for (const label in stateColours)
            compare(waitFor(screen, "legendSwatch_" + label).color, Qt.color(stateColours[label]), label)
        compare(model.heatmapTotalText, "0 reviews")
        compare(waitFor(screen, "rangeTitle").text, "All time")
        shots(screen, "statistics-content")

        // From the first day of the history.
        model.setStartDate(new Date(2019, 3, 24))
        settle(model, "content")
        verify(waitFor(screen, "rangeTitle").text.startsWith("Apr 24, 2019"))
        verify(waitFor(screen, "rangeChip_from").isActive)
        compare(tile(screen, "REVIEWS"), "110")

        // Reviews made today: the week shows today's bar and heatmap cell.
        compare(testControl.studyToday(), "")
        mouseClick(waitFor(screen, "rangeChip_7"))
        settle(model, "content")
        compare(tile(screen, "REVIEWS"), "3")
        const bars = waitFor(screen, "reviewActivityChart").layout.bars
        compare(bars[bars.length - 1].count, 3)
        compare(Number(model.heatmapCounts[370]), 3)

        // The hostile card's deck as scope: its front shows as text, and
        // nothing reaches the address its HTML names.
        const hostileDeck = testControl.deckId("<b>Hostile</b> <img src=\"http://127.0.0.1:" + testControl.hostilePort + "/deck.png\">")
        verify(hostileDeck !== "")
        scopeTo(model, hostileDeck, "content")
        const front = waitFor(waitFor(screen, "leaderboardRow_0"), "leaderboardFront")
        // The core's plain text of the front: no markup left to render.
        verify(front.text.endsWith("Mitosis") && front.text.indexOf("<") < 0, front.text)
        compare(front.textFormat, Text.PlainText)
        shots(screen, "statistics-hostile-scope")
        wait(500)
        compare(testControl.hostileRequests, 0)

        // A leaderboard row opens the browse segment on that card.
        const row = waitFor(screen, "leaderboardRow_0")
        const page = waitFor(screen, "statsPage")
        page.contentY = Math.max(0, Math.min(row.mapToItem(page.contentItem, 0, 0).y - 100,
                                             page.contentHeight - page.height))
        waitForRendering(screen)
        mouseClick(row)
        compare(screen.viewModel.segment, "browse")
        const browser = waitFor(screen, "insightsBrowser")
        tryVerify(function() { return browser.viewModel.results.cards.length === 1 }, 10000, "the browser is not on the card")
        verify(!screen.viewModel.hasPendingBrowseFilter)
        screen.viewModel.selectSegment("overview")

        // A deck without reviews as scope: the empty state, the panel kept.
        const soltura = testControl.deckId("Example Deck")
        verify(soltura !== "")
        scopeTo(model, soltura, "empty")
        verify(waitFor(screen, "rangeSelectorPanel"))

        // With the database gone: the error state, the panel kept.
        model.setScope("", [])
        testControl.setCoreGone(true)
        model.load()
        settle(model, "error")
        compare(waitFor(screen, "statsErrorDetail").text, "Couldn't connect to your library. Try restarting the app.")
        verify(waitFor(screen, "rangeSelectorPanel"))
        shots(screen, "statistics-error")
        testControl.setCoreGone(false)
        mouseClick(waitFor(screen, "tryAgainButton"))
        settle(model, "content")
    }

    function test_a_failed_reload_shows_the_banner_over_the_old_figures() {
        const model = testControl.flakyModel(testServices)
        const view = createTemporaryObject(viewComponent, stage(), { viewModel: model, width: 1440, height: 900 })
        model.selectPeriod("All")
        settle(model, "content")
        verify(find(view, "refreshErrorBanner") === null)
        testControl.setFlaky(true)
        model.load()
        settle(model, "content")
        compare(model.error, "Failed to load statistics: disk I/O error")
        verify(waitFor(view, "refreshErrorBanner"))
        verify(waitFor(view, "statsSections"))
        verify(Number(tile(view, "REVIEWS")) >= 110)
        shots(view, "statistics-refresh-banner")

        // A compact window with study time: REVIEWS, RETENTION and STREAK
        // above BEST and TIME.
        TravikLayout.compactSizeClass = true
        tryCompare(waitFor(view, "statsTiles"), "twoRows", true)
        wait(50)  // the rows are built again
        const reviewsTile = waitFor(view, "statsTile_REVIEWS")
        const streakTile = waitFor(view, "statsTile_STREAK")
        const bestTile = waitFor(view, "statsTile_BEST")
        const timeTile = waitFor(view, "statsTile_TIME")
        verify(streakTile.parent === reviewsTile.parent, "STREAK beside REVIEWS")
        verify(timeTile.parent === bestTile.parent, "TIME beside BEST")
        verify(bestTile.parent !== reviewsTile.parent && bestTile.parent.y > reviewsTile.parent.y, "BEST below")
        shots(view, "statistics-compact")
        TravikLayout.compactSizeClass = false
        testControl.setFlaky(false)
        mouseClick(waitFor(view, "retryButton"))
        settle(model, "content")
        tryVerify(function() { return find(view, "refreshErrorBanner") === null })
    }
}
