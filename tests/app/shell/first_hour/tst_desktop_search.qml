import QtQuick
import QtQuick.Controls
import QtTest

// A new user makes a deck "Biology", then looks for it from the desktop's
// search: "bio" finds it with its due count, and choosing it brings the
// running Travik to that deck's own screen. A desktop widget bound to the
// deck counts its cards.
WholeAppWalk {
    id: walk
    name: "DesktopSearch"

    function makeDeck(deckName) {
        click("createDeckButton", waitFor("dashboardEmpty"))
        const sheet = waitFor("createDeckSheet")
        click("deckNameField", sheet)
        type(deckName)
        click("createDeckButton", sheet)
        tryVerify(function() { return find("createDeckSheet") === null }, slow)
        waitFor("deckList")
    }
    function found(terms) {
        return firstHour.searchDesktop(terms)
    }

    function test_search_finds_a_deck_and_opens_it() {
        openFreshWindow()
        firstHour.takeLaterStarts()
        passFirstRun()
        compare(found(["bio"]).length, 0)
        makeDeck("Biology")
        tryVerify(function() { return found(["bio"]).length === 1 }, slow, "the new deck never reaches the search")
        const result = found(["bio"])[0]
        compare(result.name, "Biology")
        compare(result.description, "0 due")
        verify(result.id.indexOf("deck:") === 0, result.id)
        compare(found(["chemistry"]).length, 0)
        shot("desktop-search-01-dashboard")

        // The desktop widget bound to the deck reads the deck list the
        // application wrote: the new deck's 0 due, not the sample's 8.
        const deckId = result.id.substring("deck:".length)
        const run = firstHour.runWidgets(["--print-timeline", "--deck", deckId])
        compare(run.code, 0, run.err)
        compare(JSON.parse(run.out).entries[0].cardsDue, 0)

        verify(firstHour.chooseSearchResult(result.id), "the running Travik did not take the deck's link")
        const deck = waitFor("deckDetailView")
        tryCompare(deck.viewModel, "deckId", result.id.substring("deck:".length))
        tryVerify(function() { return deck.viewModel.displayName === "Biology" }, slow)
        waitFor("deckEmpty", deck)
        shot("desktop-search-02-deck")

        // A result of a deck that is not (or no longer) there opens nothing.
        verify(!firstHour.chooseSearchResult("deck:gone"))
    }
}
