import QtQuick
import QtQuick.Controls
import QtTest

// The mascot as a new user meets it in the real window: the elephant of the
// empty home screen, the hero with its line and the cosmetics it wears in
// the hero and the bar, a study session, and the month's milestone
// celebration after the session that completes a 30-day streak.
WholeAppWalk {
    id: walk
    name: "Mascot"

    function test_mascot() {
        openFreshWindow()
        passFirstRun()
        const empty = waitFor("dashboardEmpty")
        waitFor("emptyStateMascot", empty)
        shot("mascot-01-empty-home")

        // 29 days of streak ending yesterday, and a party hat on.
        verify(firstHour.seedStreakEndingYesterday(29))
        verify(firstHour.wearCosmetic("party_hat", 100))

        // A deck to study, from a package.
        firstHour.app.openUrl("file://" + firstHour.fixture("anki/templates.apkg"))
        const sheet = waitFor("importShareSheet")
        waitFor("reportDoneButton", sheet)
        click("closeReportButton", sheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        click("tabButton_dashboard")
        waitFor("deckList")

        // The hero speaks the core's line and wears the hat; so does the bar's mascot.
        const hero = waitFor("heroMascot")
        tryVerify(function() { return hero.equippedAccessories.length === 1 }, slow, "the hero wears nothing")
        compare(hero.equippedAccessories[0], "party_hat")
        verify(hero.dialogue !== "", "the hero has no line")
        compare(find("mascotBubble", hero).text, hero.dialogue)
        shot("mascot-02-hero")

        // Study one session by keys.
        click("studyNowButton")
        const view = waitFor("reviewSessionView")
        let rated = 0
        while (!view.viewModel.isSessionComplete && rated < 40) {
            tryVerify(function() { return !view.viewModel.isLoading && (view.viewModel.isSessionComplete || view.viewModel.cardCount > 0) }, slow)
            if (view.viewModel.isSessionComplete) break
            const index = view.viewModel.currentIndex
            keyClick(Qt.Key_Space)
            tryVerify(function() { return view.viewModel.isAnswerShown }, slow, "space does not reveal")
            if (rated === 0) shot("mascot-03-session")
            keyClick("4")
            tryVerify(function() { return view.viewModel.isSessionComplete || view.viewModel.currentIndex !== index }, slow)
            ++rated
        }
        waitFor("sessionSummaryView")
        click("summaryDoneButton")

        // Back home: the session's streak reached 30 days.
        const milestone = waitFor("milestoneOverlay")
        compare(waitFor("milestoneTitle", milestone).text, "1 Month Streak!")
        compare(waitFor("milestoneGems", milestone).text, "+100 gems")
        wait(800)
        shot("mascot-04-milestone")
        click("milestoneContinue", milestone)
        tryVerify(function() { return find("milestoneOverlay") === null }, slow, "Continue does not close it")
        shot("mascot-05-home-after")
        closeWindow()
    }
}
