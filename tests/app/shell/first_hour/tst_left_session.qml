import QtQuick
import QtQuick.Controls
import QtTest

// A learner studies one card and closes the window in the middle of the
// session. The next day the streak they earned is there: the day counted
// although the session never reached its end. Leaving a session by Escape
// asks "End session?" first; the tab's back control is not offered there.
WholeAppWalk {
    name: "LeftSession"

    function test_a_session_closed_with_the_window_counts_its_day() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards("local", "Kanji", 3))
        openWindowAgain()
        click("studyButton")
        const view = waitFor("reviewSessionView")
        tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount === 3 }, slow)
        keyClick(Qt.Key_Space)
        tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow, "space does not reveal")
        keyClick("3")
        tryVerify(function() { return view.viewModel.summary.reviewedCount === 1 && !view.viewModel.isSubmitting }, slow)
        verify(!view.viewModel.isSessionComplete)
        shot("left-session-01-mid-session")
        closeWindow()

        verify(firstHour.moveHistoryBack(1))  // the next day
        openWindowOnSameFolder()
        const days = waitFor("streakDays")
        tryCompare(days, "text", "1 day", slow)
        shot("left-session-02-next-day")
        closeWindow()
    }

    function test_escape_asks_before_leaving_the_session() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards("local", "Kanji", 3))
        openWindowAgain()
        click("studyButton")
        const view = waitFor("reviewSessionView")
        tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount === 3 }, slow)
        compare(find("backButton"), null, "the tab's back control shows over the session")
        keyClick(Qt.Key_Space)
        tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow)
        keyClick("3")
        tryVerify(function() { return view.viewModel.summary.reviewedCount === 1 && !view.viewModel.isSubmitting }, slow)

        keyClick(Qt.Key_Escape)
        let dialog = waitFor("overlayDialog")
        compare(dialog.title, "End session?")
        shot("left-session-03-end-session")
        click("dialogAction_Keep studying", dialog)
        tryVerify(function() { return find("overlayDialog") === null }, slow)
        verify(shown(view), "keeping on left the session")
        compare(view.viewModel.summary.reviewedCount, 1)

        keyClick(Qt.Key_Left, Qt.AltModifier)
        dialog = waitFor("overlayDialog")
        compare(dialog.title, "End session?")
        click("dialogAction_End session", dialog)
        tryVerify(function() { return find("reviewSessionView") === null }, slow, "the session stays")
        waitFor("studyButton")
        closeWindow()
    }
}
