import QtQuick
import QtQuick.Controls
import QtTest

// A deck whose cards all lie in its subdecks ("Classes", its cards in
// "Classes::CBIO 3400::Amino Acids") shared from the dashboard: Share Deck ›
// Export saves a file that holds every card of the tree, and a second new
// user who opens it gets all of them. A deck without cards exports too,
// and the sheet says its file holds none.
WholeAppWalk {
    name: "ParentDeckShare"

    function test_a_parent_deck_travels_with_its_subdecks_cards() {
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        firstHour.app.openUrl("file://" + firstHour.fixture("anki/Amino_Acid_Flashcards.apkg"))
        const report = waitFor("importShareSheet")
        waitFor("reportDoneButton", report)
        click("closeReportButton", report)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        const cards = firstHour.storedCards()
        verify(cards.length > 0)
        for (const card of cards) compare(card.deck, "Classes::CBIO 3400::Amino Acids")

        // The parent deck's own share sheet.
        const row = deckRowNamed("Classes")
        click("deckNameButton", row)
        waitFor("deckDetailView")
        click("deckActionsButton")
        click("shareDeckItem")
        const share = waitFor("shareDeckSheet")
        click("exportButton", share)
        waitFor("shareFileButton", share)
        const suggested = decodeURIComponent(String(share.viewModel.suggestedSaveFile).replace(/^file:\/\//, ""))
        const file = suggested.slice(0, suggested.lastIndexOf("/")) + "/Classes.travik"
        share.viewModel.saveExportAs("file://" + file)
        compare(waitFor("saveResult", share).text, "Saved to " + file)
        verify(firstHour.fileSize(file) > 1000, "the file of a parent deck is nearly empty")
        // Its cards are in its subdecks: the file is not said to be empty.
        verify(find("exportNotice", share) === null, "a parent deck's file is said to hold no cards")
        shot("01-parent-deck-saved")
        click("closeShareButton", share)
        closeWindow()

        // The second new user gets every card of the tree in one deck.
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        firstHour.app.openUrl("file://" + file)
        const arrival = waitFor("importShareSheet")
        waitFor("openDeckButton", arrival)
        shot("02-parent-deck-arrived")
        const arrived = firstHour.storedCards()
        compare(arrived.length, cards.length)
        for (const card of arrived) compare(card.deck, "Classes")
        click("openDeckButton", arrival)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        waitFor("deckCardList")
        shot("03-parent-deck-opened")
        closeWindow()
    }

    // A deck without cards still exports, and the sheet says plainly that
    // its file holds none, beside where the file was saved.
    function test_an_empty_deck_says_its_file_holds_no_cards() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeck(firstHour.accountUserId(), "Nothing yet"))
        click("tabButton_settings")
        click("tabButton_dashboard")
        click("deckNameButton", deckRowNamed("Nothing yet"))
        waitFor("deckDetailView")
        click("deckActionsButton")
        click("shareDeckItem")
        const share = waitFor("shareDeckSheet")
        click("exportButton", share)
        // The save dialog opens on the made file with the deck's name; Save keeps it.
        let dialog = null
        tryVerify(function() { dialog = saveDialogShown(); return dialog !== null }, slow, "no save dialog opens")
        const notice = "This deck has no cards yet, so the file holds none."
        compare(waitFor("exportNotice", share).text, notice)
        click("saveDialogSaveButton", dialog)
        tryVerify(function() { return saveDialogShown() === null }, slow, "the save dialog does not close")
        const file = decodeURIComponent(String(share.viewModel.suggestedSaveFile).replace(/^file:\/\//, ""))
        compare(waitFor("saveResult", share).text, "Saved to " + file)
        verify(firstHour.fileSize(file) > 0, "the empty deck's file was not written")
        compare(waitFor("exportNotice", share).text, notice)
        shot("04-empty-deck-saved")
        click("closeShareButton", share)
        closeWindow()
    }

    // The dashboard's row of the deck named `name`.
    function deckRowNamed(name) {
        let row = null
        tryVerify(function() {
            const stack = [window.contentItem]
            while (stack.length > 0 && row === null) {
                const node = stack.shift()
                if (String(node.objectName).startsWith("deckRow_") && node.deck && node.deck.name === name && shown(node))
                    row = node
                for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
                if (node.contentItem) stack.push(node.contentItem)
            }
            return row !== null
        }, slow, "no deck row of " + name)
        return row
    }
}
