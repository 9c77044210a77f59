import QtQuick
import QtQuick.Controls
import QtTest

// A session that runs past midnight counts both days: its first answer is
// stamped 23:58 of the day before (the answer times are the walk's clock),
// the next is rated through the window after midnight, and the window is
// closed mid-session. The next day the dashboard and Insights both show a
// streak of 2.
WholeAppWalk {
    name: "MidnightSession"

    function test_a_session_past_midnight_counts_both_days() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards("local", "Kanji", 4))
        openWindowAgain()
        click("studyButton")
        const view = waitFor("reviewSessionView")
        tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount === 4 }, slow)
        // The session's answer before midnight.
        verify(firstHour.answerAtLocalTime("Kanji", 3, 1, 23, 58))
        // And one after it, by keys.
        keyClick(Qt.Key_Space)
        tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow, "space does not reveal")
        keyClick("3")
        tryVerify(function() { return view.viewModel.summary.reviewedCount === 1 && !view.viewModel.isSubmitting }, slow)
        verify(!view.viewModel.isSessionComplete)
        // The top bar already shows the day counted.
        tryCompare(firstHour.app.appState, "streak", 2, slow)
        shot("midnight-session-01-after-midnight")
        closeWindow()

        verify(firstHour.moveHistoryBack(1))  // the next day
        openWindowOnSameFolder()
        tryCompare(waitFor("streakDays"), "text", "2 days", slow)
        shot("midnight-session-02-dashboard")
        click("tabButton_insights")
        const card = waitFor("insightsStreakCard")
        tryCompare(card, "streak", 2, slow)
        shot("midnight-session-03-insights")
        closeWindow()
    }
}
