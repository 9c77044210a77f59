import QtQuick
import QtTest
import Travik.Features.KnowledgeMap
import Travik.Features.Browser

// Topic mode over two imported packages, part of whose cards the index
// labelled with nested topics: the rest is "Uncategorized", a topic drills
// down to its leaf, whose detail opens the browser on the cluster's cards
// (a flagged one included); the tree and the outline agree on the counts;
// a burst of card changes reloads once; the display mode is kept.
TestCase {
    id: test
    name: "KnowledgeMapTopics"
    when: windowShown
    visible: true
    width: 1440
    height: 900

    Rectangle {
        anchors.fill: parent
        color: "#1e1b3a"
    }

    Component {
        id: viewComponent
        KnowledgeMapView {
            width: test.width
            height: test.height
        }
    }
    Component {
        id: modelComponent
        KnowledgeMapViewModel {}
    }
    Component {
        id: browserComponent
        BrowserViewModel {}
    }

    // The window's sheet host, reduced to what the map asks of it: a sheet
    // in a frame over the test, closed when it asks to be.
    Component {
        id: sheetFrame
        Rectangle {
            objectName: "sheetFrame"
            anchors.centerIn: parent
            width: 520
            height: 600
            radius: 16
            color: "#2b2750"
        }
    }
    QtObject {
        id: overlayStub
        function openSheet(component, properties) {
            const frame = sheetFrame.createObject(test)
            const sheet = component.createObject(frame, properties)
            sheet.anchors.fill = frame
            sheet.anchors.margins = 16
            sheet.closeRequested.connect(function() { overlayStub.close(sheet) })
            return sheet
        }
        function close(sheet) {
            const frame = sheet.parent
            sheet.closed()
            frame.destroy()
        }
    }

    SignalSpy {
        id: handoffSpy
        signalName: "openInBrowserFilter"
    }

    property var views: []
    function cleanup() {
        for (const view of views) view.destroy()
        views = []
        wait(0)
    }
    function makeView() {
        const model = createTemporaryObject(modelComponent, test, { services: testServices })
        const view = viewComponent.createObject(test, { viewModel: model, overlays: overlayStub })
        verify(view !== null)
        views = views.concat([view])
        tryVerify(function() { return model.hasNodes && !model.isLoading }, 10000)
        return view
    }
    function shot(item, step) {
        if (!screenshotDir) return
        for (const size of [[1440, 900], [800, 600]]) {
            item.width = size[0]
            item.height = size[1]
            wait(400)
            grabImage(item).save(screenshotDir + "/knowledge-map-topics-" + step + "-" + size[0] + "x" + size[1] + ".png")
        }
        item.width = test.width
        item.height = test.height
    }
    function sheetShot(step) {
        if (!screenshotDir) return
        wait(400)
        grabImage(test).save(screenshotDir + "/knowledge-map-topics-" + step + ".png")
    }
    function findAll(root, name) {
        const found = []
        const stack = [root]
        const seen = new Set()
        while (stack.length > 0) {
            const node = stack.pop()
            if (!node || seen.has(node)) continue
            seen.add(node)
            if (node.objectName === name && node.visible) found.push(node)
            const children = node.children || []
            for (let i = 0; i < children.length; ++i) stack.push(children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        return found
    }
    function named(list, name) {
        for (const item of list) if (item.name === name) return item
        return null
    }
    function uncategorizedOf(list) {
        for (const item of list) if (item.isUncategorized) return item
        return null
    }
    // Clicks the bubble of the name on the current level.
    function clickBubble(view, name) {
        const bubble = named(view.viewModel.bubbles, name)
        verify(bubble !== null, name + " is not among " + JSON.stringify(view.viewModel.bubbles.map(function(b) { return b.name })))
        const items = findAll(view, "bubble_" + bubble.index)
        compare(items.length, 1)
        mouseClick(items[0])
    }

    function test_topics_with_the_rest_uncategorized_agree_in_the_tree_and_the_outline() {
        const view = makeView()
        const model = view.viewModel
        verify(model.isIndexed)
        const roots = model.treeNodes
        const rest = uncategorizedOf(roots)
        verify(rest !== null)
        compare(rest.cardCount, indexFacts.total - indexFacts.indexed)
        const music = named(roots, "Music")
        verify(music !== null)
        compare(music.cardCount, indexFacts.indexed)
        const intervals = named(music.children, "Intervals")
        compare(named(intervals.children, "Thirds").cardCount, indexFacts.thirdsIds.length)
        compare(named(music.children, "General").cardCount,
                music.cardCount - intervals.cardCount)
        shot(view, "map")

        model.selectDisplayMode("tree")
        tryVerify(function() { return findAll(view, "treeChipName").length >= roots.length + 1 })
        shot(view, "tree")

        model.selectDisplayMode("outline")
        tryVerify(function() { return model.outlineRows.length >= roots.length })
        for (const root of roots) {
            let row = null
            for (const candidate of model.outlineRows) if (candidate.id === root.id) row = candidate
            verify(row !== null, root.name)
            compare(row.cardCount, root.cardCount)
        }
        shot(view, "outline")
        model.selectDisplayMode("map")
    }

    function test_a_leaf_topic_opens_the_browser_on_its_cards_the_flagged_one_included() {
        const view = makeView()
        const model = view.viewModel
        model.selectDisplayMode("map")
        tryVerify(function() { return named(model.bubbles, "Music") !== null })
        clickBubble(view, "Music")
        tryVerify(function() { return model.backTitle === "Music" && named(model.bubbles, "Intervals") !== null })
        clickBubble(view, "Intervals")
        tryVerify(function() { return named(model.bubbles, "Thirds") !== null })
        shot(view, "drilled")

        clickBubble(view, "Thirds")
        tryVerify(function() { return model.hasDetail && !model.isDetailLoading })
        const sheet = findAll(test, "clusterDetailSheet")
        compare(sheet.length, 1)
        compare(model.detail.browseFilter.topic, "Music > Intervals > Thirds")
        sheetShot("detail")

        handoffSpy.clear()
        handoffSpy.target = view
        const button = findAll(sheet[0], "openInBrowseButton")
        compare(button.length, 1)
        mouseClick(button[0])
        compare(handoffSpy.count, 1)
        tryVerify(function() { return !model.hasDetail })  // the sheet closed and cleared it

        // The browser takes the hand-off as its screen does.
        const browser = createTemporaryObject(browserComponent, test, { services: testServices })
        browser.search.applyBrowseFilter(handoffSpy.signalArguments[0][0])
        tryVerify(function() { return !browser.search.isLoading && browser.results.cardCount > 0 }, 10000)
        compare(browser.results.cardCount, indexFacts.thirdsIds.length)
        const shown = browser.results.cards.map(function(card) { return card.id })
        verify(shown.indexOf(indexFacts.flaggedId) >= 0, "the flagged card is missing")
    }

    function test_the_uncategorized_detail_hands_over_its_cards() {
        const view = makeView()
        const model = view.viewModel
        const rest = uncategorizedOf(model.treeNodes)
        view.selectCluster(rest.clusterKey, rest.name, true)
        tryVerify(function() { return model.hasDetail && !model.isDetailLoading }, 10000)
        const ids = model.detail.browseFilter.cardIds
        compare(ids.length, indexFacts.total - indexFacts.indexed)
        for (const id of indexFacts.thirdsIds) verify(ids.indexOf(id) < 0, id + " is labelled")
        const sheet = findAll(test, "clusterDetailSheet")
        compare(sheet.length, 1)
        sheetShot("uncategorized")
        sheet[0].closeRequested()
        tryVerify(function() { return !model.hasDetail })
    }

    function test_a_burst_of_card_changes_reloads_once() {
        const view = makeView()
        const model = view.viewModel
        let loads = 0
        const counter = function() { if (model.isLoading) ++loads }
        model.loadingChanged.connect(counter)
        for (let i = 0; i < 5; ++i) {
            testServices.events.post("travik.cardMutated")
            wait(50)
        }
        tryVerify(function() { return loads === 1 }, 3000)
        tryVerify(function() { return !model.isLoading }, 10000)
        wait(800)  // no late second reload
        compare(loads, 1)
        model.loadingChanged.disconnect(counter)
    }

    function test_the_display_mode_survives_recreating_the_screen() {
        const first = makeView()
        first.viewModel.selectDisplayMode("outline")
        compare(first.viewModel.displayMode, "outline")
        cleanup()
        const second = makeView()
        compare(second.viewModel.displayMode, "outline")
        tryVerify(function() { return findAll(second, "knowledgeOutline").length === 1 })
        second.viewModel.selectDisplayMode("map")
    }
}
