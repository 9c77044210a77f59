// The deck screen over an imported collection, pushed by route into a real
// tab host with the real overlay host above it: paging, a card's history,
// deleting a card (checked through the facade), the deck-deletion dialog,
// the empty and caught-up decks. With TRAVIK_SHOTS_DIR set, the screen is
// also saved as pictures there.
import QtQuick
import QtTest
import Travik.UI

TestCase {
    id: testCase
    name: "DeckDetailScreen"
    when: windowShown
    width: 1000
    height: 700
    visible: true

    Item {
        id: stage
        width: testCase.width
        height: testCase.height
        Rectangle { anchors.fill: parent; color: TravikColor.backgroundIndigo }
    }

    property var host: null
    property var overlays: null

    function deckWith(cards) {
        for (const deck of testCollection.decks()) if (deck.cardCount === cards) return deck
        return null
    }
    function deckNamed(name) {
        for (const deck of testCollection.decks()) if (deck.name === name) return deck
        return null
    }

    function init() {
        host = createTemporaryObject(Qt.createComponent("qrc:/travik/shell/TabHost.qml"), stage, {
            tab: "deckTest", tabTitle: "Decks", services: testServices, overlays: null, width: stage.width, height: stage.height
        })
        overlays = createTemporaryObject(Qt.createComponent("qrc:/travik/shell/OverlayHost.qml"), stage,
                                         { width: stage.width, height: stage.height })
        host.overlays = overlays
        for (const item of [host, overlays]) {
            item.width = Qt.binding(function() { return stage.width })
            item.height = Qt.binding(function() { return stage.height })
        }
    }

    function open(deck) {
        const screen = host.push("deckDetail", { deckId: deck.id })
        verify(screen !== null, "the deckDetail route is registered")
        tryVerify(function() { return !screen.viewModel.isLoading && screen.viewModel.busy === false }, 5000)
        compare(screen.viewModel.error, "")
        return screen
    }

    function shoot(screen, name) {
        if (testShotsDir === "") return
        for (const size of [[1440, 900], [1000, 700]]) {
            stage.width = size[0]
            stage.height = size[1]
            wait(400)
            const file = testShotsDir + "/" + name + "-" + size[0] + "x" + size[1] + ".png"
            let saved = false
            stage.grabToImage(function(result) { saved = result.saveToFile(file) })
            tryVerify(function() { return saved }, 5000, file)
        }
        stage.width = testCase.width
        stage.height = testCase.height
    }

    // The row of a card of the current page, scrolled into view (the live
    // delegate: rows scrolled out are released, and may linger a moment).
    function showRow(screen, id) {
        const list = findChild(screen, "deckCardList")
        const index = rowIds(screen).indexOf(id)
        list.positionViewAtIndex(index, ListView.Center)
        let row = null
        tryVerify(function() { row = list.itemAtIndex(index); return row !== null && row.card.id === id })
        // Let a row that just grew settle before anything is clicked in it.
        waitForItemPolished(list)
        waitForRendering(list)
        list.positionViewAtIndex(index, ListView.Center)
        waitForItemPolished(list)
        return list.itemAtIndex(index)
    }

    // The page controls under the last row, scrolled into view.
    function showPager(screen) {
        const list = findChild(screen, "deckCardList")
        list.positionViewAtEnd()
        let pager = null
        tryVerify(function() { pager = findChild(list, "deckPagination"); return pager !== null && pager.visible })
        wait(50)
        return pager
    }

    function rowIds(screen) {
        return screen.viewModel.pageCards.map(function(row) { return row.id })
    }

    function test_pages_through_a_deck_and_deletes_a_card() {
        const deck = deckWith(102)
        verify(deck !== null, "the 102-card fixture deck")
        const screen = open(deck)
        compare(findChild(screen, "deckTitle").text, deck.name.split("::").pop())
        compare(screen.viewModel.totalPages, 3)
        compare(rowIds(screen).length, 50)
        shoot(screen, "deck-populated")
        const pager = showPager(screen)
        compare(findChild(pager, "pageLabel").text, "Page 1 of 3")
        compare(findChild(pager, "pagePrev").enabled, false)

        const firstPage = rowIds(screen)
        mouseClick(findChild(showPager(screen), "pageNext"))
        tryCompare(screen.viewModel, "currentPage", 2)
        const secondPage = rowIds(screen)
        compare(secondPage.length, 50)
        verify(secondPage.every(function(id) { return firstPage.indexOf(id) < 0 }), "page 2 holds other cards")
        mouseClick(findChild(showPager(screen), "pageNext"))
        tryCompare(screen.viewModel, "currentPage", 3)
        compare(rowIds(screen).length, 2)
        compare(findChild(showPager(screen), "pageLabel").text, "Page 3 of 3")
        compare(findChild(showPager(screen), "pageNext").enabled, false)

        // Delete the first card of the last page through the row's dialog.
        const victim = rowIds(screen)[0]
        const row = showRow(screen, victim)
        mouseClick(findChild(row, "rowToggle"))
        tryCompare(screen.viewModel, "expandedCardId", victim)
        tryCompare(screen.viewModel, "isLoadingReviews", false)
        const deleteButton = findChild(showRow(screen, victim), "deleteCard")
        tryVerify(function() { return deleteButton && deleteButton.visible })
        mouseClick(deleteButton)

        tryVerify(function() { return overlays.overlays.length === 1 })
        const confirm = findChild(overlays, "dialogAction_Delete")
        verify(confirm !== null)
        mouseClick(confirm)
        tryVerify(function() { return !testCollection.cardExists(victim) }, 5000)
        tryCompare(screen.viewModel, "cardCount", 101, 5000)
        compare(testCollection.deckCardCount(deck.id), 101)
        tryCompare(screen.viewModel, "currentPage", 1)
        verify(rowIds(screen).indexOf(victim) < 0)
    }

    function test_expanding_a_card_shows_its_history_and_summary() {
        const deck = deckWith(25)
        verify(deck !== null, "the fixture deck with a review log")
        const screen = open(deck)
        shoot(screen, "deck-with-history")
        let reviewed = ""
        for (const id of rowIds(screen)) {
            if (testCollection.reviewCount(id) >= 2) { reviewed = id; break }
        }
        verify(reviewed !== "", "a card with reviews")
        const row = showRow(screen, reviewed)
        mouseClick(findChild(row, "rowToggle"))
        tryCompare(screen.viewModel, "isLoadingReviews", false)
        compare(screen.viewModel.expandedCardId, reviewed)
        const total = testCollection.reviewCount(reviewed)
        const opened = showRow(screen, reviewed)
        tryCompare(findChild(opened, "summary_totalReviews"), "text", String(total))
        verify(/^\d\.\d$/.test(findChild(opened, "summary_avgRating").text), findChild(opened, "summary_avgRating").text)
        verify(/^\d{4}-\d\d-\d\d$/.test(findChild(opened, "summary_lastReview").text))
        compare(findChild(opened, "summaryLabel_avgRating").text, "Avg Rating")
        compare(findChild(opened, "summaryLabel_lastReview").text, "Last Review")
        compare(findChild(opened, "intervalProgressionCaption").text, "Interval Progression")
        compare(findChild(opened, "reviewList").visible, true)
        // The interval chart runs oldest first: its first point is the
        // interval after the last review of the (newest first) list.
        const reviews = screen.viewModel.reviews
        verify(reviews[0].day >= reviews[reviews.length - 1].day)
        const chart = findChild(opened, "intervalChart")
        compare(chart.points.length, reviews.length)
        compare(Number(chart.points[0]), reviews[reviews.length - 1].intervalAfter)
        compare(Number(chart.points[chart.points.length - 1]), reviews[0].intervalAfter)
        shoot(screen, "deck-expanded")

        // Delete asks about the expanded card, but not while text is edited.
        const field = createTemporaryQmlObject("import QtQuick; TextInput { width: 100; height: 20 }", stage)
        field.forceActiveFocus()
        verify(!findChild(screen, "deleteShortcut").enabled)
        keyClick(Qt.Key_Delete)
        wait(50)
        compare(overlays.overlays.length, 0)
        screen.forceActiveFocus()
        keyClick(Qt.Key_Delete)
        tryVerify(function() { return overlays.overlays.length === 1 })
        verify(overlays.topOverlay.message.indexOf("This permanently deletes the card") >= 0)
        mouseClick(findChild(overlays, "dialogAction_Cancel"))
        tryVerify(function() { return overlays.overlays.length === 0 })
        verify(testCollection.cardExists(reviewed))

        mouseClick(findChild(showRow(screen, reviewed), "rowToggle"))
        tryCompare(screen.viewModel, "expandedCardId", "")
    }

    function test_study_add_and_edit_reach_their_routes() {
        const deck = deckWith(25)
        const screen = open(deck)
        mouseClick(findChild(screen, "studyButton"))
        compare(host.currentScreen.objectName, "fakeReviewScreen")
        compare(host.currentScreen.deckId, deck.id)
        compare(host.currentScreen.lifeDrainMode, false)
        host.back()
        tryVerify(function() { return !screen.viewModel.isLoading })
        mouseClick(findChild(screen, "lifeDrainSwitch"))
        compare(findChild(screen, "studyButton").text, "Life Drain!")
        mouseClick(findChild(screen, "studyButton"))
        compare(host.currentScreen.lifeDrainMode, true)
        host.back()
        tryVerify(function() { return !screen.viewModel.isLoading })

        const loads = createTemporaryObject(spyComponent, testCase, { target: screen.viewModel, signalName: "loadingChanged" })
        mouseClick(findChild(screen, "addCardButton"))
        tryVerify(function() { return overlays.overlays.length === 1 })
        const adder = findChild(overlays, "fakeCardEditor")
        compare(adder.deckId, deck.id)
        compare(adder.cardId, "")
        verify(adder.services === testServices)
        adder.save("new-card")
        tryVerify(function() { return overlays.overlays.length === 0 })
        tryVerify(function() { return loads.count >= 2 })  // a reload started and ended

        const id = rowIds(screen)[0]
        const row = showRow(screen, id)
        mouseClick(findChild(row, "rowToggle"))
        tryCompare(screen.viewModel, "isLoadingReviews", false)
        mouseClick(findChild(showRow(screen, id), "editCard"))
        tryVerify(function() { return overlays.overlays.length === 1 })
        const editor = findChild(overlays, "fakeCardEditor")
        compare(editor.cardId, id)
        compare(editor.deckId, "")
        editor.closeRequested()
        tryVerify(function() { return overlays.overlays.length === 0 })
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // The header's "Generate with AI" opens generation for this deck, and
    // the deck menu's "Image Occlusion" the occlusion editor for it; the
    // list reloads when the editor made cards.
    function test_generate_and_image_occlusion_open_for_this_deck() {
        const deck = deckWith(25)
        const screen = open(deck)
        const generate = findChild(screen, "generateWithAiButton")
        compare(generate.Accessible.name, "Generate with AI")
        mouseClick(generate)
        compare(host.currentScreen.objectName, "fakeGenerateScreen")
        compare(host.currentScreen.deckId, deck.id)
        compare(host.currentScreen.viewModel.documentLoads, 1)
        compare(host.currentScreen.viewModel.deckLoads, 1)
        host.back()
        tryVerify(function() { return !screen.viewModel.isLoading })

        mouseClick(findChild(screen, "deckActionsButton"))
        const item = findChild(screen, "imageOcclusionItem")
        tryVerify(function() { return item.visible && item.width > 0 })
        compare(item.text, "Image Occlusion")
        mouseClick(item)
        tryVerify(function() { return overlays.overlays.length === 1 })
        const editor = findChild(overlays, "fakeOcclusionEditor")
        compare(editor.deckId, deck.id)
        const loads = createTemporaryObject(spyComponent, testCase, { target: screen.viewModel, signalName: "loadingChanged" })
        editor.finish(2)
        tryVerify(function() { return overlays.overlays.length === 0 })
        tryVerify(function() { return loads.count >= 2 })  // a reload started and ended
    }

    // Pushed, the deck screen enters with the page entrance and ends fully
    // shown and usable.
    function test_the_pushed_screen_enters_fully_shown() {
        const screen = open(deckNamed("Caught up"))
        const holder = findChild(findChild(screen, "deckDetailEntrance"), "entranceHolder")
        tryCompare(holder, "opacity", 1, 3000)
        tryCompare(holder.transform[0], "y", 0, 3000)
        compare(holder.scale, 1)
    }

    function test_moves_a_deck_into_another_folder() {
        const moving = deckNamed("Caught up")
        const target = deckNamed("Empty deck")
        const screen = open(moving)
        screen.moveDeck()
        tryVerify(function() { return overlays.overlays.length === 1 })
        const sheet = findChild(overlays, "moveToFolderSheet")
        verify(sheet !== null)
        compare(findChild(sheet, "moveInstruction").text, "Choose where to move \"Caught up\"")
        const top = findChild(sheet, "moveRow_top")
        compare(top.Accessible.name, "Collection (top level), current location")
        verify(findChild(sheet, "moveRow_" + moving.id) === null)
        const row = findChild(sheet, "moveRow_" + target.id)
        compare(row.Accessible.name, "Move to Empty deck")
        // The row fills its press pulse, which shows while it is pressed.
        const pulse = findChild(sheet, "movePulse_" + target.id)
        verify(pulse !== null)
        verify(row.width > 0 && row.width === pulse.width, "the row is " + row.width + " wide")
        shoot(screen, "deck-move-sheet")
        mousePress(row)
        tryVerify(function() { return pulse.glow > 0 }, 2000, "no pulse")
        mouseRelease(row)
        tryVerify(function() { return overlays.overlays.length === 0 })
        compare(deckNamed("Caught up").parentId, target.id)
    }

    // The folder holds no cards itself; deleting it takes its four decks
    // and their 59 + 82 + 97 + 102 cards.
    function test_deck_deletion_dialog_counts_the_whole_subtree() {
        const folder = deckNamed("Music Intervals")
        verify(folder !== null)
        const screen = open(folder)
        screen.confirmDeleteDeck()
        tryVerify(function() { return overlays.overlays.length === 1 })
        const dialog = overlays.topOverlay
        compare(dialog.title, "Delete \"Music Intervals\" and its 340 cards?")
        compare(dialog.message, "This will also delete 4 sub-decks and all review history. This cannot be undone.")
        verify(findChild(overlays, "dialogAction_Delete 340 cards") !== null)
        mouseClick(findChild(overlays, "dialogAction_Keep deck"))
        tryVerify(function() { return overlays.overlays.length === 0 })
        verify(deckNamed("Music Intervals") !== null)
    }

    // Imported pictures show as pictures in the rows, never as their links.
    function test_rows_show_the_pictures_of_imported_cards() {
        const screen = open(deckNamed("Anki Image Occlusion"))
        const row = showRow(screen, rowIds(screen)[0])
        const picture = findChild(row, "cardPicture")
        verify(picture.visible)
        tryVerify(function() { return picture.hasImage }, 5000)
        verify(findChild(row, "cardFront").text.indexOf("](") < 0)
        shoot(screen, "deck-pictures")
    }

    function test_empty_and_caught_up_decks() {
        const empty = open(deckNamed("Empty deck"))
        verify(findChild(empty, "deckEmpty").visible)
        verify(findChild(findChild(empty, "deckEmpty"), "deckCaughtUp").visible)
        shoot(empty, "deck-empty")
        host.back()

        const done = open(deckNamed("Caught up"))
        verify(findChild(done, "deckCardList").visible)
        const list = findChild(done, "deckCardList")
        tryVerify(function() { const c = findChild(list, "deckCaughtUp"); return c !== null && c.visible })
        shoot(done, "deck-caught-up")
    }
}
