import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Browser

// Pictures of the browser for a look by eye, saved only when
// TRAVIK_BROWSER_SHOTS names a directory: the full window at 1440x900 (with
// the rendered previews) and 1000x700, the bulk toolbar, the filter popover
// with the knowledge index's sections, the tag and move sheets, and the
// compact layout selecting by press and hold.
TestCase {
    id: testCase
    name: "BrowserShots"
    when: windowShown
    visible: true
    width: 1440
    height: 900

    Rectangle {
        id: backdrop
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: TravikColor.backdropIndigoGlow }
            GradientStop { position: 1; color: TravikColor.backdropIndigo }
        }
    }

    Component {
        id: screenComponent
        BrowserScreen { services: testServices }
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found !== null, "no item named " + name)
        return found
    }

    function shoot(name) {
        wait(400)  // let entrance and hover animations settle before the picture
        const root = testCase.Window.window.contentItem
        let saved = false
        root.grabToImage(function(result) { saved = result.saveToFile(browserFixture.shotsDir() + "/" + name) })
        tryVerify(function() { return saved }, 5000)
    }

    function makeScreen(w, h) {
        TravikLayout.measuredWidth = w
        const screen = createTemporaryObject(screenComponent, testCase, { width: w, height: h })
        tryVerify(function() { return !screen.viewModel.search.isLoading && !screen.viewModel.busy }, 5000)
        return screen
    }

    function decorate(vm) {
        // A few flags, a bookmark-free suspension, so the rows show their marks.
        const ids = vm.results.cards.map(function(c) { return c.id })
        vm.selection.setMultiSelectMode(true)
        vm.selection.toggleSelection(ids[1]); vm.selection.toggleSelection(ids[4])
        vm.selection.bulkFlag(1)
        tryVerify(function() { return !vm.selection.isMultiSelectMode && !vm.busy && !vm.search.isLoading }, 5000)
        vm.selection.setMultiSelectMode(true)
        vm.selection.toggleSelection(ids[2])
        vm.selection.bulkFlag(3)
        tryVerify(function() { return !vm.selection.isMultiSelectMode && !vm.busy && !vm.search.isLoading }, 5000)
        vm.selection.setMultiSelectMode(true)
        vm.selection.toggleSelection(ids[6])
        vm.selection.bulkSuspend(true)
        tryVerify(function() { return !vm.selection.isMultiSelectMode && !vm.busy && !vm.search.isLoading }, 5000)
    }

    function test_shots() {
        if (browserFixture.shotsDir() === "") skip("TRAVIK_BROWSER_SHOTS is not set")
        compare(browserFixture.open(), "")
        compare(browserFixture.storeIndex(), "")
        verify(browserFixture.addDeck("Revision") !== "")

        let screen = makeScreen(1440, 900)
        let vm = screen.viewModel
        decorate(vm)
        vm.editor.openCard(vm.results.cards[0].id)
        const front = child(screen, "preview_front")
        const back = child(screen, "preview_back")
        tryVerify(function() { return front.item && back.item && front.item.renderCount > 0 && back.item.renderCount > 0 }, 20000)
        shoot("browser_1440x900.png")

        child(screen, "editorModeToggle").choose(1)
        vm.editor.editField("back", vm.editor.editBackBody + " (edited)")
        shoot("browser_1440x900_code.png")

        vm.selection.setMultiSelectMode(true)
        vm.selection.selectAll()
        shoot("bulk_toolbar.png")

        vm.selection.cancelSelection()
        vm.search.toggleTag("x")
        tryVerify(function() { return !vm.search.isLoading && !vm.busy })
        vm.search.setSpecialFilter("flagged")
        tryVerify(function() { return !vm.search.isLoading && !vm.busy })
        mouseClick(child(screen, "filterButton"))
        tryVerify(function() { return child(screen, "browserFilterPopover").opened })
        shoot("filter_popover.png")
        child(screen, "browserFilterPopover").close()

        vm.search.toggleTag("x")
        vm.search.setSpecialFilter("")
        vm.search.setTopicFilter("Polarity")
        tryVerify(function() { return !vm.search.isLoading && !vm.busy })
        mouseClick(child(screen, "filterButton"))
        tryVerify(function() { return child(screen, "browserFilterPopover").opened })
        shoot("filter_popover_index.png")
        child(screen, "browserFilterPopover").close()

        vm.search.clearFilters()
        tryVerify(function() { return !vm.search.isLoading && !vm.busy })
        vm.selection.setMultiSelectMode(true)
        vm.selection.toggleSelection(vm.results.cards[0].id); vm.selection.toggleSelection(vm.results.cards[1].id)
        screen.openTagSheet()
        tryVerify(function() { return child(screen, "bulkTagSheet").opened })
        shoot("tag_sheet.png")
        child(screen, "bulkTagSheet").close()
        screen.openMoveSheet()
        tryVerify(function() { return child(screen, "moveCardsSheet").opened })
        tryVerify(function() { return vm.lookups.moveDestinations.length === 4 })
        shoot("move_sheet.png")
        child(screen, "moveCardsSheet").close()
        screen.confirmDelete()
        shoot("delete_dialog.png")
        screen.destroy()
        wait(50)

        testCase.width = 1000
        testCase.height = 700
        testCase.Window.window.width = 1000
        testCase.Window.window.height = 700
        screen = makeScreen(1000, 700)
        vm = screen.viewModel
        vm.editor.openCard(vm.results.cards[2].id)
        shoot("browser_1000x700.png")
        vm.search.setSearchQuery("zzzz")
        tryVerify(function() { return vm.search.searchQuery === "zzzz" && !vm.search.isLoading && vm.results.cardCount === 0 }, 5000)
        shoot("browser_1000x700_empty.png")
        screen.destroy()
        wait(50)

        testCase.width = 600
        testCase.Window.window.width = 600
        TravikLayout.compactSizeClass = true
        screen = makeScreen(600, 700)
        vm = screen.viewModel
        const compactList = child(screen, "compactLayout").item
        const held = child(compactList, "rowButton_" + vm.results.paginatedCards[1].id)
        mousePress(held)
        tryVerify(function() { return vm.selection.isMultiSelectMode }, 5000)
        mouseRelease(held)
        mouseClick(child(compactList, "rowButton_" + vm.results.paginatedCards[2].id))
        compare(vm.selection.selectedCount, 2)
        shoot("compact_selection.png")
        TravikLayout.compactSizeClass = false
    }
}
