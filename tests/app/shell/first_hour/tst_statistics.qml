import QtQuick
import QtQuick.Controls
import QtTest

// The statistics of an imported history, reached and used as a learner
// does: a package whose reviews are all from 2019 is opened with Travik,
// the Insights tab shows the year's empty state with its range panel still
// there, "All" brings the figures, a start date is picked on the calendar,
// and a leaderboard row opens the card browser.
WholeAppWalk {
    id: walk
    name: "Statistics"

    function test_statistics() {
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")

        firstHour.app.openUrl("file://" + firstHour.fixture("anki/RandomReviews-21.colpkg"))
        const report = waitFor("importShareSheet")
        click("reportDoneButton", report)
        tryVerify(function() { return find("importShareSheet") === null }, slow)

        // The last year holds none of 2019's reviews: the empty state, with
        // the range panel there to change the range.
        click("tabButton_insights")
        waitFor("statsEmpty")
        verify(find("rangeSelectorPanel") !== null, "the range panel is gone in the empty state")
        verify(find("browseCardsButton") !== null, "the header is gone in the empty state")
        compare(waitFor("rangeSubtitle").text, "365 days")
        shot("01-statistics-empty-year")

        // All time: every stored review, and the ring's counts add up to them.
        click("rangeChip_0")
        waitFor("statsSections")
        compare(waitFor("rangeTitle").text, "All time")
        compare(tileValue("REVIEWS"), "110")
        let rated = 0
        for (const label of ["Again", "Hard", "Good", "Easy"])
            rated += Number(waitFor("legendValue_" + label, waitFor("ratingDistributionCard")).text)
        compare(rated, 110)
        compare(waitFor("statsHeatmap").Accessible.description, "0 reviews")
        shot("02-statistics-all-time")

        // From… the first day of the history, picked on the calendar.
        click("rangeChip_from")
        const sheet = waitFor("startFromSheet")
        const month = waitFor("shownMonth", sheet)
        for (let i = 0; i < 200 && month.text !== Qt.locale().standaloneMonthName(3) + " 2019"; ++i)
            mouseClick(waitFor("previousMonth", sheet))
        click("day_2019_4_24", sheet)
        const expectedDays = Math.round((new Date(new Date().toDateString()) - new Date(2019, 3, 24)) / 86400000) + 1
        compare(waitFor("dayCountPreview", sheet).text, expectedDays + " days")
        shot("03-statistics-start-date")
        click("applyStartDate", sheet)
        tryVerify(function() { return find("startFromSheet") === null }, slow)
        waitFor("statsSections")
        verify(waitFor("rangeTitle").text.startsWith("Apr 24, 2019"), waitFor("rangeTitle").text)
        compare(waitFor("rangeChip_from").isActive, true)
        compare(tileValue("REVIEWS"), "110")
        shot("04-statistics-from-date")

        // The card that took the most time opens in the browser.
        click("leaderboardRow_0")
        waitFor("browserSearchField")
        shot("05-statistics-leaderboard-card")
        closeWindow()
    }

    function tileValue(label) {
        return waitFor("tileValue", waitFor("statsTile_" + label)).text
    }
}
