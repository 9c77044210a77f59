import QtQuick
import QtTest
import Travik.Features.KnowledgeMap

// The map screen over decks with hostile names, and without a database.
TestCase {
    id: test
    name: "KnowledgeMapView"
    when: windowShown
    visible: true
    width: 1440
    height: 900

    // The window's dark backdrop, for the images.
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

    // Views go before their models, so no binding outlives its model.
    property var views: []
    function cleanup() {
        for (const view of views) view.destroy()
        views = []
        wait(0)
    }
    function makeView(services) {
        const model = createTemporaryObject(modelComponent, test, { services: services })
        const view = viewComponent.createObject(test, { viewModel: model })
        verify(view !== null)
        views = views.concat([view])
        return view
    }
    // The view's image at 1440x900 and 800x600, when images are kept.
    function shot(view, step) {
        if (!screenshotDir) return
        for (const size of [[1440, 900], [800, 600]]) {
            view.width = size[0]
            view.height = size[1]
            wait(400)
            const image = grabImage(view)
            image.save(screenshotDir + "/knowledge-map-" + step + "-" + size[0] + "x" + size[1] + ".png")
        }
        view.width = test.width
        view.height = test.height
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

    function test_without_a_database_the_error_offers_to_try_again() {
        const view = makeView(noDatabaseServices)
        tryVerify(function() { return findAll(view, "knowledgeMapError").length === 1 })
        compare(view.viewModel.error, "Database not initialized")
        compare(findAll(view, "knowledgeMapSpinner").length, 0)
        shot(view, "error")
    }

    function test_hostile_names_show_as_text_in_every_mode_and_a_tiny_area_breaks_nothing() {
        const view = makeView(testServices)
        const model = view.viewModel
        model.selectDisplayMode("outline")
        tryVerify(function() { return model.hasNodes })
        // The separator-only name has no piece left and is not a cluster;
        // "A >  > B" is the path A > B.
        tryVerify(function() { return findAll(view, "outlineRowName").length === 5 })
        const names = findAll(view, "outlineRowName").map(function(t) { return t.text })
        verify(names.indexOf(hostileNames[0]) >= 0, JSON.stringify(names))
        verify(names.indexOf("__uncategorized__") >= 0 && names.indexOf("\u2022other") >= 0, JSON.stringify(names))
        for (const text of findAll(view, "outlineRowName")) compare(text.textFormat, Text.PlainText)
        for (const row of model.outlineRows) verify(!row.isUncategorized && !row.isOverflow, row.name)

        shot(view, "hostile-outline")
        model.selectDisplayMode("tree")
        tryVerify(function() { return findAll(view, "treeChipName").length === 6 })  // the root and five

        // "A" drills into its level on the bubble map; back returns.
        model.selectDisplayMode("map")
        tryVerify(function() { return model.bubbles.length === 5 })
        let a = -1
        for (const bubble of model.bubbles) if (bubble.name === "A") a = bubble.index
        verify(model.drillInto(a))
        tryVerify(function() { return model.bubbles.length === 1 && model.bubbles[0].name === "B" })
        compare(model.backTitle, "A")
        shot(view, "drilled")
        model.popDrillLevel()
        tryVerify(function() { return model.bubbles.length === 5 })
        shot(view, "hostile-map")

        // The map in a 20x20 area draws no bubbles; the other modes still list every node.
        view.width = 20
        view.height = 20
        model.selectDisplayMode("map")
        tryVerify(function() { return findAll(view, "bubbleMap").length === 1 })
        compare(model.bubbles.length, 0)
        model.selectDisplayMode("outline")
        tryVerify(function() { return model.outlineRows.length === 5 })
        model.selectDisplayMode("map")
    }

    function test_a_picked_cluster_opens_its_detail_and_closing_clears_it() {
        const view = makeView(testServices)
        const model = view.viewModel
        tryVerify(function() { return model.hasNodes })
        const node = model.treeNodes[0]
        model.openDetail(node.clusterKey, node.id, node.isUncategorized)
        tryVerify(function() { return model.hasDetail })
        compare(model.detail.kindLabel, "DECK")
        compare(model.detail.browseFilter.deck, node.clusterKey)
        model.closeDetail()
        verify(!model.hasDetail)
    }

    Component {
        id: sheetComponent
        ClusterDetailSheet { width: 520; height: 560 }
    }

    // The sheet's Close sits at its edge: the word ends as far from the
    // right edge as the title starts from the left.
    function test_the_detail_sheets_close_sits_at_the_edge() {
        const model = createTemporaryObject(modelComponent, test, { services: testServices })
        const sheet = createTemporaryObject(sheetComponent, test, { viewModel: model })
        const close = findAll(sheet, "clusterDetailClose")[0]
        const title = findAll(sheet, "clusterDetailTitle")[0]
        verify(close !== undefined && title !== undefined)
        const wordEnd = close.mapToItem(sheet, close.contentItem.x + close.contentItem.implicitWidth, 0).x
        const titleStart = title.mapToItem(sheet, 0, 0).x
        fuzzyCompare(sheet.width - wordEnd, titleStart, 1)
    }
}
