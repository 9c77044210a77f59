import QtQuick
import QtQuick.Controls
import QtTest

// The keyboard's place shows at every Tab stop: a focus ring on each
// control, a cursor in each text field. Tabbed through the dashboard, a
// deck's detail, the New Card sheet and a study session before the answer.
// The navigation bar's tab strip is the one stop without a ring (the arrow
// keys step its tabs).
WholeAppWalk {
    id: walk
    name: "FocusRings"

    // Tabs `count` times from where the keyboard is; the stops whose focus
    // does not show, described.
    function ringlessStops(count) {
        const missing = []
        for (let i = 0; i < count; ++i) {
            keyClick(Qt.Key_Tab)
            wait(30)
            const item = window.activeFocusItem
            if (item === null || item === window.contentItem || item.objectName === "tabStrip") continue
            if (!focusShows(item)) missing.push(describe(item))
        }
        return missing
    }

    function test_every_tab_stop_shows_where_the_keyboard_is() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards(firstHour.accountUserId(), "Geography", 3))
        openWindowAgain()
        waitFor("deckList")
        // The dashboard's stat tiles among its stops.
        waitFor("deckNameButton").forceActiveFocus(Qt.TabFocusReason)
        compare(ringlessStops(30), [])

        click("deckNameButton")
        const detail = waitFor("deckDetailView")
        detail.forceActiveFocus(Qt.TabFocusReason)
        compare(ringlessStops(30), [])

        // The New Card sheet opens for typing: the keyboard is in its first
        // field, and its stops show.
        click("addCardButton")
        const editor = waitFor("cardEditorSheet")
        tryVerify(function() {
            const item = window.activeFocusItem
            for (let node = item; node; node = node.parent) if (node.objectName === "field_Front") return true
            return false
        }, slow, "the New Card sheet does not start in its first field")
        compare(ringlessStops(12), [])
        click("cardEditorCancel", editor)
        tryVerify(function() { return find("cardEditorSheet") === null }, slow)

        // A session before Show Answer: the card and its hidden answer.
        const review = waitFor("reviewDeckButton")
        settle(review)
        review.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        const session = waitFor("reviewSessionView")
        tryVerify(function() { return !session.viewModel.isLoading && session.viewModel.card.cardCount > 0 }, slow)
        compare(ringlessStops(20), [])
        verify(!session.viewModel.card.isAnswerShown)
    }
}
