import QtQuick
import QtQuick.Controls
import QtTest

// A deck whose cards all lie in its subdecks ("Classes", its cards in
// "Classes::CBIO 3400::Amino Acids") shared from the dashboard: Share Deck ›
// Export saves a file that holds every card of the tree, and a second new
// user who opens it gets all of them.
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
