import QtQuick
import QtQuick.Controls
import QtTest
import Travik.UI
import Travik.Features.Insights

// The insights tab over the real stack: a real history with nested decks
// (SpanishAnkiExportReal) and a deck without reviews (soltura). The scope
// menu, the empty scope and the way back, a deck tile's hand-off to Browse,
// and the knowledge-index build through the gateway route at a local model
// server whose labels are hostile text.
TestCase {
    id: test
    name: "InsightsTab"
    when: windowShown
    width: 1440
    height: 900

    readonly property var navigation: ({ overlays: null, push: function() {} })
    // A navigation whose overlays keep the dialogs they are asked to show.
    property var dialogs: []
    readonly property var dialogNavigation: ({
        overlays: { showDialog: function(dialog) { test.dialogs = test.dialogs.concat([dialog]) } },
        push: function() {}
    })
    property var services: null
    property int indexUpdates: 0

    Component {
        id: screenComponent
        InsightsScreen {}
    }
    Connections {
        target: test.services ? test.services.events : null
        function onPosted(name) { if (name === "travik.kbIndexUpdated") test.indexUpdates += 1 }
    }

    function initTestCase() { services = testControl.insightsServices() }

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
    function settle(model, phase) {
        tryCompare(model, "isLoading", false, 10000)
        compare(model.loadPhase, phase, model.error)
    }
    function save(item, name) {
        if (screenshotDir === "") return
        wait(900)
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
    function menuTexts(menu) {
        const texts = []
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item && item.text !== undefined && item.text !== "") texts.push(item.text)
            else if (item && item.subMenu) texts.push(item.subMenu.title)
        }
        return texts
    }
    function inDisplayOrder(names) {
        for (let i = 1; i < names.length; ++i) {
            if (names[i - 1].toLowerCase().localeCompare(names[i].toLowerCase()) > 0) return false
        }
        return true
    }
    function deckEntry(entries, name) {
        for (const entry of entries) {
            if (entry.name === name) return entry
            const below = deckEntry(entry.children, name)
            if (below) return below
        }
        return null
    }

    function test_1_scope_tiles_and_the_browse_hand_off() {
        const screen = createTemporaryObject(screenComponent, stage(), { services: services, navigation: navigation,
                                                                     width: 1440, height: 900 })
        const vm = screen.viewModel
        const stats = vm.statsViewModel
        compare(waitFor(screen, "insightsSegments").Accessible.name, "Insights section")
        compare(vm.segment, "overview")
        mouseClick(waitFor(screen, "rangeChip_0"))  // all time: the history ends in 2025
        settle(stats, "content")
        waitFor(screen, "overviewTiles")
        waitFor(screen, "insightsStreakCard")
        verify(waitFor(screen, "activitySummary").text.indexOf(" active days in this range \u00b7 best run ") > 0)
        waitFor(screen, "forecastCard")
        shots(screen, "insights-overview")

        // The scope menu: "Collection", then the tree in display-name order.
        tryVerify(function() { return vm.scopeMenu.length > 0 }, 10000, "no decks in the menu")
        mouseClick(waitFor(screen, "scopeChip"))
        const menu = waitFor(screen, "scopePicker").menu
        tryVerify(function() { return menu.opened })
        const top = menuTexts(menu)
        compare(top[0], "Collection")
        compare(top.slice(1), vm.scopeMenu.map(entry => entry.name))
        verify(inDisplayOrder(top.slice(1)), top.join(", "))
        for (const entry of vm.scopeMenu) verify(inDisplayOrder(entry.children.map(c => c.name)))
        shots(screen, "insights-scope-menu")
        menu.close()

        // A deck with no reviews: the empty state with the picker still
        // there; "Collection" brings the figures back.
        const soltura = deckEntry(vm.scopeMenu, "Example Deck")
        verify(soltura !== null, "no soltura deck in the menu")
        vm.selectScope(soltura.id)
        compare(vm.scopeLabel, "Example Deck")
        tryCompare(stats, "loadPhase", "empty", 10000)  // 250 ms after the scope
        verify(waitFor(screen, "scopePicker"))
        compare(waitFor(screen, "scopeLabel").text, "Example Deck")
        shots(screen, "insights-empty-scope")
        mouseClick(waitFor(screen, "scopeChip"))
        tryVerify(function() { return menu.opened })
        mouseClick(waitFor(menu.contentItem, "scopeItem_Collection"))
        compare(vm.scopeLabel, "Collection")
        tryCompare(stats, "loadPhase", "content", 10000)

        // A deck tile opens Browse on that deck once; Overview then Browse
        // shows the browser unfiltered.
        tryVerify(function() { return vm.tileRows.length > 0 }, 10000, "no tiles")
        const row = vm.tileRows[0]
        compare(row.kind, "deck")
        mouseClick(waitFor(screen, "tileRow_0"))
        compare(vm.segment, "browse")
        let browser = waitFor(screen, "insightsBrowser")
        compare(browser.viewModel.search.selectedDeckId, row.filter.deck)
        verify(!vm.hasPendingBrowseFilter)
        shots(screen, "insights-browse-handoff")
        mouseClick(waitFor(screen, "underlineTab_overview"))
        waitFor(screen, "insightsOverview")
        mouseClick(waitFor(screen, "underlineTab_browse"))
        browser = waitFor(screen, "insightsBrowser")
        compare(browser.viewModel.search.selectedDeckId, "")

        // The graph segment is the knowledge map, handed the weak-spots
        // report the overview read.
        tryVerify(() => vm.weakSpotsReport !== undefined && vm.weakSpotsReport !== null, 10000, "no weak-spots report")
        mouseClick(waitFor(screen, "underlineTab_graph"))
        const map = waitFor(screen, "knowledgeMapView")
        verify(map.viewModel.sharedWeakSpots !== undefined && map.viewModel.sharedWeakSpots !== null)
        tryCompare(map.viewModel, "hasNodes", true, 10000)
    }

    function test_2_the_index_build_through_the_gateway() {
        const vm = testControl.indexingModel(services)
        const cards = testControl.cardCount()
        verify(cards > 40, cards + " cards")

        // The gateway's budget refusal: asked once, no retry, the budget chip,
        // which is no button.
        testControl.scriptBudgetRefusal()
        // Built as the tab host builds its screens: the navigation comes
        // after the screen is complete.
        let screen = createTemporaryObject(screenComponent, stage(), { services: services, viewModel: vm,
                                                                   width: 1440, height: 900 })
        // The first build asks before card text leaves the machine.
        verify(vm.needsIndexConsent)
        compare(vm.isKbIndexRunning, false)
        compare(testControl.llmRequests, 0)
        dialogs = []
        screen.navigation = dialogNavigation
        compare(dialogs.length, 1, "the consent question was never asked")
        compare(dialogs[0].title, "Index your cards?")
        const allow = dialogs[0].actions.filter(a => a.title === "Index My Cards")[0]
        verify(allow, "no way to allow the indexing")
        allow.action()
        tryVerify(function() { return !vm.isKbIndexRunning && testControl.llmRequests >= 1 }, 20000)
        compare(vm.kbIndexHaltState, "budgetReached")
        compare(vm.statusChip.kind, "budget")
        compare(waitFor(screen, "indexStatusText").text, "Daily AI budget reached \u2014 resumes tomorrow")
        mouseClick(waitFor(screen, "indexStatusChip"))
        compare(vm.isKbIndexRunning, false)
        wait(800)
        compare(testControl.llmRequests, 1, "the budget refusal was retried")
        shots(screen, "insights-chip-budget")
        screen.destroy()

        // Shown again, a new build starts; a 500 that lasts through the
        // step's tries: the retry chip.
        testControl.scriptFailure(500)
        screen = createTemporaryObject(screenComponent, stage(), { services: services, navigation: dialogNavigation,
                                                               viewModel: vm, width: 1440, height: 900 })
        compare(dialogs.length, 1, "the answered question was asked again")
        compare(vm.kbIndexHaltState, "none")
        tryVerify(function() { return !vm.isKbIndexRunning && testControl.llmRequests >= 4 }, 20000,
                  "the build asked " + testControl.llmRequests + " times")
        compare(vm.kbIndexHaltState, "transientError", "asked " + testControl.llmRequests)
        compare(vm.isKbIndexRunning, false)
        compare(vm.statusChip.kind, "retry")
        compare(waitFor(screen, "indexStatusText").text, "Indexing paused \u2014 click to retry")
        shots(screen, "insights-chip-retry")

        // The retry runs the build: the chip counts up; one notification per step.
        const steps = Math.ceil(cards / 40)
        testControl.scriptLabels(steps + 2, 300)
        indexUpdates = 0
        mouseClick(waitFor(screen, "indexStatusChip"))
        compare(vm.isKbIndexRunning, true)
        tryVerify(function() { return indexUpdates >= 1 }, 60000, "no step reported")
        tryVerify(function() { return vm.statusChip.kind === "progress" || !vm.isKbIndexRunning }, 10000)
        compare(vm.statusChip.kind, "progress", "halt " + vm.kbIndexHaltState + ", asked " + testControl.llmRequests
                + ", tiles " + vm.tileError + ", running " + vm.isKbIndexRunning)
        verify(/^Indexing\u2026 \d+\/\d+$/.test(vm.statusChip.text), vm.statusChip.text)
        shots(screen, "insights-chip-progress")

        // Leaving the tab mid-build: nothing more is asked.
        tryVerify(function() { return indexUpdates >= 2 }, 60000, "one step only")
        screen.destroy()
        // The step under way ends (its own tries included); no step follows.
        tryCompare(vm, "isKbIndexRunning", false, 60000)
        const settled = testControl.llmRequests
        wait(1500)
        compare(testControl.llmRequests, settled, "a step was asked after the tab was left")

        // Back on the tab the build goes on, and the labels fill the topic
        // tiles as text; nothing reaches a server they name.
        screen = createTemporaryObject(screenComponent, stage(), { services: services, navigation: navigation,
                                                               viewModel: vm, width: 1440, height: 900 })
        const before = indexUpdates
        tryVerify(function() { return indexUpdates > before }, 60000, "the build did not go on")
        tryVerify(function() { return vm.tileRows.length > 0 && vm.tileRows[0].kind === "topic" }, 60000)
        const names = vm.tileRows.map(r => r.name)
        mouseClick(waitFor(screen, "rangeChip_0"))
        settle(vm.statsViewModel, "content")
        const tiles = waitFor(screen, "overviewTiles")
        const rowItem = waitFor(tiles, "tileRow_0")
        shots(screen, "insights-topics")
        wait(300)
        compare(testControl.hostileRequests, 0)
        // The hardest topic is one of the labels exactly as the model sent it.
        const labels = ["<b>Verbs</b>", "<img src=http://127.0.0.1:" + testControl.hostilePort + "/topic.png>",
                        "x".repeat(300), "Greetings"]
        verify(labels.indexOf(names[0]) >= 0, names[0])
    }
}
