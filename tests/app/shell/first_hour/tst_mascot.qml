import QtQuick
import QtQuick.Controls
import QtTest

// The mascot as a new user meets it in the real window: the elephant of the
// empty home screen, the hero with its line and the cosmetics it wears in
// the hero and the bar, a study session, and the month's milestone
// celebration after the session that completes a 30-day streak; a welcome
// back after two weeks away; the banner when a streak freeze bridged a
// missed day; the level-up once the balance crosses 100 gems.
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
        verify(firstHour.seedStreak(29, 1))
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
        const barMascot = waitFor("mascotButton").contentItem
        tryVerify(function() { return barMascot.equippedAccessories.length === 1 }, slow, "the bar's mascot wears nothing")
        compare(barMascot.equippedAccessories[0], "party_hat")
        shot("mascot-02-hero")

        // Study one session by keys.
        click("studyNowButton")
        const view = waitFor("reviewSessionView")
        let rated = 0
        while (!view.viewModel.isSessionComplete && rated < 40) {
            tryVerify(function() { return !view.viewModel.isLoading && (view.viewModel.isSessionComplete || view.viewModel.card.cardCount > 0) }, slow)
            if (view.viewModel.isSessionComplete) break
            const index = view.viewModel.card.currentIndex
            keyClick(Qt.Key_Space)
            tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow, "space does not reveal")
            if (rated === 0) shot("mascot-03-session")
            keyClick("4")
            tryVerify(function() { return view.viewModel.isSessionComplete || view.viewModel.card.currentIndex !== index }, slow)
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

    function importAndStudy() {
        firstHour.app.openUrl("file://" + firstHour.fixture("anki/templates.apkg"))
        const sheet = waitFor("importShareSheet")
        waitFor("reportDoneButton", sheet)
        click("closeReportButton", sheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        click("tabButton_dashboard")
        click("studyNowButton")
        const view = waitFor("reviewSessionView")
        tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount > 0 }, slow)
        for (let rated = 0; !view.viewModel.isSessionComplete && rated < 40; ++rated) {
            const index = view.viewModel.card.currentIndex
            keyClick(Qt.Key_Space)
            tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow, "space does not reveal")
            keyClick("4")
            tryVerify(function() { return view.viewModel.isSessionComplete || view.viewModel.card.currentIndex !== index }, slow)
        }
        waitFor("sessionSummaryView")
        click("summaryDoneButton")
    }

    function test_welcome_back_after_two_weeks() {
        openFreshWindow()
        verify(firstHour.seedStreak(3, 14))
        // The welcome back comes over the starter-deck panel: it is answered
        // first, then the panel is skipped.
        passFirstRun(true)
        const popup = waitFor("comebackOverlay")
        compare(waitFor("comebackMessage", popup).text, "It's been 14 days. I missed you.")
        tryCompare(popup, "moodPhase", "happy", slow)
        shot("mascot-06-welcome-back")
        click("comebackLater", popup)
        tryVerify(function() { return find("comebackOverlay") === null }, slow, "Maybe later does not close it")
        skipStarterPanel()
        closeWindow()
    }

    function test_level_up_after_crossing_100_gems() {
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        wait(1500)  // the home screen has noted the level it starts from
        // Gems earned elsewhere; home again, the balance has crossed 100.
        verify(firstHour.awardGems(120))
        click("tabButton_insights")
        click("tabButton_dashboard")
        const popup = waitFor("levelUpOverlay")
        compare(waitFor("levelNumber", popup).text, "1")
        wait(800)
        shot("mascot-08-level-up")
        click("levelUpAwesome", popup)
        tryVerify(function() { return find("levelUpOverlay") === null }, slow, "Awesome! does not close it")
        // The level-up credits nothing: the gems were already in the balance.
        compare(firstHour.storedGems(), 120)
        closeWindow()
    }

    function test_a_freeze_bridges_a_missed_day() {
        openFreshWindow()
        verify(firstHour.seedStreak(5, 2))
        verify(firstHour.buyItem("streak_freeze", 75))
        passFirstRun()
        importAndStudy()
        const banner = waitFor("streakFreezeBanner")
        compare(waitFor("streakFreezeLine", banner).text, "Your 6-day streak is safe.")
        shot("mascot-07-freeze-banner")
        // It goes by itself after 5 s.
        tryVerify(function() { return find("streakFreezeBanner") === null }, 10000, "the banner stays")
        closeWindow()
    }
}
