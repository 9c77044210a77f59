import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Browser

// The browser screen over a real database holding an imported package, half
// of whose cards carry the tag "x".
TestCase {
    id: testCase
    name: "BrowserScreen"
    when: windowShown
    visible: true
    width: 1440
    height: 900

    SignalSpy {
        id: reloads
        signalName: "cardsChanged"
    }

    Component {
        id: screenComponent
        BrowserScreen {
            width: testCase.width
            height: testCase.height
            services: testServices
        }
    }

    function init() {
        compare(browserFixture.open(), "")
    }

    function makeScreen(properties) {
        const screen = createTemporaryObject(screenComponent, testCase, properties || {})
        verify(screen !== null)
        tryVerify(function() { return !screen.viewModel.search.isLoading && !screen.viewModel.busy }, 5000)
        return screen
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found !== null, "no item named " + name)
        return found
    }

    // An entry of an open menu, by its objectName.
    function menuItem(menu, name) {
        tryVerify(function() { return menu.opened })
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item && item.objectName === name) return item
        }
        verify(false, "no menu item named " + name)
        return null
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i) keyClick(text[i])
    }

    function sameIds(a, b) {
        return JSON.stringify(a.slice().sort()) === JSON.stringify(b.slice().sort())
    }

    // Waits until the debounced search for what was typed has come back.
    function waitForSearch(screen, query) {
        tryCompare(screen.viewModel.search, "searchQuery", query)
        tryVerify(function() { return !screen.viewModel.search.isLoading && !screen.viewModel.busy }, 5000)
        tryVerify(function() { return sameIds(shownIds(screen), browserFixture.searchIds(query)) }, 5000)
    }

    function shownIds(screen) {
        return screen.viewModel.results.cards.map(function(card) { return card.id })
    }

    function test_bulkFlagReachesOnlyTheCardsStillShown() {
        const screen = makeScreen()
        const vm = screen.viewModel
        const all = browserFixture.searchIds("")
        compare(vm.results.cardCount, all.length)

        const search = child(screen, "browserSearchField")
        mouseClick(search)
        typeText("tag:x is:due")
        waitForSearch(screen, "tag:x is:due")
        const due = browserFixture.searchIds("tag:x is:due")
        verify(due.length >= 4 && due.length < all.length)

        // Sort by interval from the menu.
        mouseClick(child(screen, "sortButton"))
        mouseClick(menuItem(child(screen, "sortMenu"), "sortItem_interval"))
        tryCompare(vm.search, "sortBy", "interval")
        tryVerify(function() { return !vm.search.isLoading && !vm.busy })

        // Select every shown card with Ctrl+A once the list has the keyboard.
        const firstRow = child(screen, "rowButton_" + vm.results.cards[0].id)
        mouseClick(firstRow)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        compare(vm.selection.isMultiSelectMode, true)
        compare(vm.selection.selectedCount, due.length)
        verify(child(screen, "browserBulkToolbar").visible)

        // Narrow the search: the selection keeps only the cards still shown.
        let narrowed = []
        let word = ""
        for (const candidate of ["al", "gl", "ar", "as", "cy", "le", "ly", "ph", "pr", "se", "th", "ty", "va", "me", "is"]) {
            const ids = browserFixture.searchIds("tag:x is:due " + candidate)
            if (ids.length > 0 && ids.length < due.length) { narrowed = ids; word = candidate; break }
        }
        verify(word !== "", "no word narrows the fixture's cards")
        mouseClick(search)
        keyClick(Qt.Key_End)
        typeText(" " + word)
        waitForSearch(screen, "tag:x is:due " + word)
        tryCompare(vm.selection, "selectedCount", narrowed.length)

        // Flag what is selected now, from the toolbar's menu.
        mouseClick(child(screen, "bulkFlag"))
        mouseClick(menuItem(child(screen, "bulkFlagMenu"), "flagItem_3"))
        tryCompare(vm.selection, "isMultiSelectMode", false)
        tryVerify(function() {
            const flags = browserFixture.flags()
            for (const id of all) {
                const expected = narrowed.indexOf(id) >= 0 ? 3 : 0
                if (flags[id] !== expected) return false
            }
            return true
        }, 5000)
        compare(vm.selection.selectedCount, 0)
    }

    function test_deleteKeyWaitsWhileATextFieldHasTheKeyboard() {
        const screen = makeScreen()
        const vm = screen.viewModel
        const all = browserFixture.searchIds("")
        mouseClick(child(screen, "selectModeButton"))
        mouseClick(child(screen, "rowButton_" + all[0]))
        mouseClick(child(screen, "rowButton_" + all[1]))
        compare(vm.selection.selectedCount, 2)

        const search = child(screen, "browserSearchField")
        mouseClick(search)
        typeText("ab")
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Delete)
        const dialog = child(screen, "browserDialog")
        compare(dialog.isPresented, false)
        compare(search.text, "a")
        compare(browserFixture.searchIds("").length, all.length)
        keyClick(Qt.Key_Backspace)

        // With the list focused, Delete asks first; "Keep cards" keeps them.
        // (The search typed above may have narrowed the selection meanwhile,
        // so it is made again.)
        waitForSearch(screen, "")
        vm.selection.cancelSelection()
        mouseClick(child(screen, "selectModeButton"))
        for (let i = 0; i < 3; ++i) mouseClick(child(screen, "rowButton_" + all[i]))
        compare(vm.selection.selectedCount, 3)
        keyClick(Qt.Key_Delete)
        compare(dialog.isPresented, true)
        compare(dialog.title, "Delete 3 selected cards?")
        compare(dialog.actions[0].title, "Delete 3 cards")
        compare(dialog.actions[1].title, "Keep cards")
        dialog.run(dialog.actions[1])
        compare(browserFixture.searchIds("").length, all.length)
        compare(vm.selection.selectedCount, 3)

        // Escape leaves selection mode once the list has the keyboard.
        vm.selection.toggleSelection(all[3])
        compare(vm.selection.selectedCount, 4)
        keyClick(Qt.Key_Escape)
        compare(vm.selection.isMultiSelectMode, false)
        compare(vm.selection.selectedCount, 0)
    }

    function test_handedOverCardsStayUntilTheUserClearsThem() {
        const all = browserFixture.searchIds("")
        const picked = [all[3], all[5]]
        const screen = makeScreen({ cardIds: picked })
        const vm = screen.viewModel
        verify(sameIds(shownIds(screen), picked))
        const chip = child(screen, "handoffChip")
        verify(chip.visible)
        compare(vm.search.handoffChipText, "Only these 2 cards")

        // A change elsewhere reloads with the restriction still in force.
        reloads.target = vm.results
        reloads.clear()
        testServices.events.post("travik.cardMutated")
        reloads.wait(5000)
        verify(sameIds(shownIds(screen), picked))

        mouseClick(chip)
        tryCompare(vm.results, "cardCount", all.length)
        compare(vm.search.handoffCount, 0)
    }

    function test_aFailedSearchShowsWhyInTheListAndTryAgainSearchesAgain() {
        const screen = makeScreen()
        const all = browserFixture.searchIds("")
        browserFixture.close()
        mouseClick(child(screen, "browserSearchField"))
        keyClick(Qt.Key_Return)
        const failure = child(screen, "browserError")
        tryVerify(function() { return failure.visible }, 5000)
        compare(child(failure, "emptyStateBody").text, "Database not available")
        verify(!child(screen, "browserList").visible)

        compare(browserFixture.open(), "")
        mouseClick(child(failure, "emptyStatePrimary"))
        tryVerify(function() { return child(screen, "browserList").visible }, 5000)
        verify(!failure.visible)
        compare(shownIds(screen).length, all.length)
    }

    function test_thePreviewsRenderTheOpenCardAsStoredInTheCardView() {
        const screen = makeScreen()
        const vm = screen.viewModel
        const id = vm.results.paginatedCards[0].id
        mouseClick(child(screen, "rowButton_" + id))
        const front = child(screen, "preview_front")
        const back = child(screen, "preview_back")
        tryVerify(function() { return front.item !== null && back.item !== null }, 5000)
        compare(front.item.content.html, vm.preview.activePreview.front.html)
        compare(back.item.content.isFront, true)  // a basic card's back is a face of its own
        tryVerify(function() { return front.item.renderCount > 0 && back.item.renderCount > 0 }, 20000)

        // In code mode the web views go away; back in design mode they return.
        child(screen, "editorModeToggle").choose(1)
        tryVerify(function() { return front.item === null })
        child(screen, "editorModeToggle").choose(0)
        tryVerify(function() { return front.item !== null })
    }

    function test_editsOfACardSurviveOpeningAnotherAndSaveStoresThem() {
        const screen = makeScreen()
        const vm = screen.viewModel
        const all = browserFixture.searchIds("")
        mouseClick(child(screen, "rowButton_" + all[0]))
        compare(vm.editor.activeCardId, all[0])
        const toggle = child(screen, "editorModeToggle")
        toggle.choose(1)
        const back = child(screen, "editor_back")
        tryVerify(function() { return back.visible })
        back.text = "An edited back"
        compare(vm.editor.isDirty, true)

        mouseClick(child(screen, "rowButton_" + all[1]))
        compare(vm.editor.activeCardId, all[1])
        compare(vm.editor.isDirty, false)
        verify(child(screen, "otherUnsavedNote").visible)

        mouseClick(child(screen, "rowButton_" + all[0]))
        compare(vm.editor.editBackBody, "An edited back")
        compare(vm.editor.isDirty, true)
        mouseClick(child(screen, "saveChanges"))
        tryCompare(vm.editor, "isDirty", false)
        compare(vm.editor.saveError, "")
        compare(browserFixture.back(all[0]), "An edited back")
    }

    function test_pressAndHoldStartsSelectionWithThatCard() {
        const screen = makeScreen()
        const vm = screen.viewModel
        const ids = vm.results.paginatedCards.map(function(card) { return card.id })
        const first = child(screen, "rowButton_" + ids[0])
        mousePress(first)
        tryCompare(vm.selection, "isMultiSelectMode", true, 5000)
        mouseRelease(first)
        // The release after a hold is no tap: the card stays selected and no editor opens.
        compare(vm.selection.selectedCards, [ids[0]])
        compare(vm.editor.activeCardId, "")
        verify(child(screen, "browserBulkToolbar").visible)

        mouseClick(child(screen, "rowButton_" + ids[1]))
        compare(vm.selection.selectedCount, 2)
        // Holding a selected row in selection mode deselects it.
        mousePress(first)
        tryCompare(vm.selection, "selectedCount", 1, 5000)
        mouseRelease(first)
        compare(vm.selection.selectedCards, [ids[1]])
        compare(vm.selection.isMultiSelectMode, true)
    }

    function test_moveSheetMovesTheSelectedCardsToTheChosenDeck() {
        const target = browserFixture.addDeck("Revision")
        verify(target !== "")
        const screen = makeScreen()
        const vm = screen.viewModel
        const ids = vm.results.paginatedCards.map(function(card) { return card.id })
        const home = browserFixture.deckOf(ids[0])
        mouseClick(child(screen, "selectModeButton"))
        for (let i = 0; i < 3; ++i) mouseClick(child(screen, "rowButton_" + ids[i]))
        compare(vm.selection.selectedCount, 3)

        mouseClick(child(screen, "bulkMove"))
        const sheet = child(screen, "moveCardsSheet")
        tryVerify(function() { return sheet.opened })
        compare(child(screen, "moveSheetSubtitle").text, "Move 3 selected cards to")
        const list = child(screen, "moveDestinationList")
        tryVerify(function() { return findChild(list, "moveTo_" + target) !== null }, 5000)
        mouseClick(findChild(list, "moveTo_" + target))
        tryVerify(function() { return !sheet.opened })
        tryCompare(vm.selection, "isMultiSelectMode", false)
        tryVerify(function() { return browserFixture.deckOf(ids[2]) === target }, 5000)
        compare(browserFixture.deckOf(ids[0]), target)
        compare(browserFixture.deckOf(ids[1]), target)
        compare(browserFixture.deckOf(ids[3]), home)
        tryVerify(function() {
            return vm.results.cards.filter(function(card) { return card.deckName === "Revision" }).length === 3
        }, 5000)
    }

    // A tag row of the sheet shrinks and glows while pressed, and its click
    // still adds the tag to the selected cards.
    function test_tagSheetRowPulsesAndAddsItsTag() {
        const screen = makeScreen()
        const vm = screen.viewModel
        const tagged = browserFixture.searchIds("tag:x")
        const untagged = vm.results.paginatedCards.map(function(card) { return card.id })
                           .filter(function(id) { return tagged.indexOf(id) < 0 }).slice(0, 2)
        compare(untagged.length, 2)
        mouseClick(child(screen, "selectModeButton"))
        for (const id of untagged) mouseClick(child(screen, "rowButton_" + id))
        compare(vm.selection.selectedCount, 2)
        screen.openTagSheet()
        const sheet = child(screen, "bulkTagSheet")
        tryVerify(function() { return sheet.opened })
        const tag = vm.lookups.availableTags.filter(function(t) { return t.name === "x" })[0]
        verify(tag !== undefined, "the tag x is offered")
        const pulse = child(sheet.contentItem, "applyTagPulse_" + tag.id)
        const row = child(pulse, "applyTag_" + tag.id)
        compare(row.width, pulse.width)
        compare(row.height, pulse.height)
        mousePress(row)
        tryVerify(function() { return pulse.glow > 0 && pulse.scale < 1 }, 2000, "no pulse")
        mouseRelease(row)
        tryVerify(function() { return !sheet.opened })
        tryVerify(function() {
            const now = browserFixture.searchIds("tag:x")
            return untagged.every(function(id) { return now.indexOf(id) >= 0 })
        }, 5000)
    }

    function test_indexFiltersShowOnceCardsAreIndexedAndNarrowTheList() {
        compare(browserFixture.storeIndex(), "")
        const screen = makeScreen()
        const vm = screen.viewModel
        tryCompare(vm.lookups, "kbIndexed", true, 5000)
        compare(vm.lookups.topicNames.length, 10)
        mouseClick(child(screen, "filterButton"))
        const popover = child(screen, "browserFilterPopover")
        tryVerify(function() { return popover.opened })
        verify(child(screen, "topicQueryField").visible)  // ten topics: the field shows

        const all = browserFixture.searchIds("")
        const topics = child(screen, "topicSection")
        tryVerify(function() { return findChild(topics, "topicOption_Polarity") !== null })
        tryVerify(function() { return popover.height > 200 })  // laid out
        mouseClick(findChild(topics, "topicOption_Polarity"))
        tryCompare(vm.search, "selectedTopicFilter", "Polarity")
        tryVerify(function() { return !vm.search.isLoading && !vm.busy }, 5000)
        // Every tenth card from the second one carries the topic.
        const expected = all.filter(function(id, i) { return i % 10 === 1 })
        verify(sameIds(shownIds(screen), expected))
        vm.search.setTopicFilter("")
        vm.search.setSpecialFilter("formula")
        tryVerify(function() { return !vm.search.isLoading && !vm.busy }, 5000)
        verify(sameIds(shownIds(screen), all.filter(function(id, i) { return i % 5 === 0 })))
    }
}
