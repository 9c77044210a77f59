import QtQuick
import QtQuick.Controls
import QtTest

// The statistics of an imported history, reached and used as a learner
// does: a package whose reviews end in 2025 (SpanishAnkiExportReal, from
// 2023-01-26 to 2025-12-01) is opened with Travik,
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

        firstHour.app.openUrl("file://" + firstHour.fixture("anki/SpanishAnkiExportReal.apkg"))
        const report = waitFor("importShareSheet")
        waitFor("reportDoneButton", report)
        click("closeReportButton", report)
        tryVerify(function() { return find("importShareSheet") === null }, slow)

        // The last year holds none of the package's reviews: the empty state, with
        // the range panel there to change the range.
        click("tabButton_insights")
        waitFor("statsEmpty")
        // Both fade in after the empty state's page appears.
        tryVerify(function() { return find("rangeSelectorPanel") !== null }, slow, "the range panel is gone in the empty state")
        tryVerify(function() { return find("scopePicker") !== null }, slow, "the header is gone in the empty state")
        compare(waitFor("rangeSubtitle").text, "365 days")
        shot("01-statistics-empty-year")

        // All time: every stored review, and the ring's counts add up to them.
        click("rangeChip_0")
        waitFor("statsSections")
        compare(waitFor("rangeTitle").text, "All time")
        const reviews = Number(tileValue("REVIEWS"))
        verify(reviews > 30000, "only " + reviews + " reviews")
        let rated = 0
        for (const label of ["Again", "Hard", "Good", "Easy"])
            rated += Number(waitFor("legendValue_" + label, waitFor("ratingDistributionCard")).text)
        compare(rated, reviews)
        compare(waitFor("statsHeatmap").Accessible.description, "0 reviews")
        wait(800)  // the sections' staggered entrance
        shot("02-statistics-all-time")

        // From… the first day of the history, picked on the calendar.
        click("rangeChip_from")
        const sheet = waitFor("startFromSheet")
        const month = waitFor("shownMonth", sheet)
        for (let i = 0; i < 200 && month.text !== Qt.locale().standaloneMonthName(0) + " 2023"; ++i)
            mouseClick(waitFor("previousMonth", sheet))
        click("day_2023_1_26", sheet)
        const now = new Date()
        const expectedDays = Math.round((new Date(now.getFullYear(), now.getMonth(), now.getDate()) - new Date(2023, 0, 26))
                                        / 86400000) + 1
        compare(waitFor("dayCountPreview", sheet).text, expectedDays + " days")
        shot("03-statistics-start-date")
        click("applyStartDate", sheet)
        tryVerify(function() { return find("startFromSheet") === null }, slow)
        waitFor("statsSections")
        verify(waitFor("rangeTitle").text.startsWith("Jan 26, 2023"), waitFor("rangeTitle").text)
        compare(waitFor("rangeChip_from").isActive, true)
        compare(Number(tileValue("REVIEWS")), reviews)
        wait(800)
        shot("04-statistics-from-date")

        // The card that took the most time opens in the browser: scrolled to
        // with the wheel, then clicked.
        const page = waitFor("statsPage")
        const row = waitFor("leaderboardRow_0")
        for (let i = 0; i < 100 && row.mapToItem(null, 0, 0).y + row.height > window.height - 20; ++i)
            mouseWheel(page, page.width / 2, page.height / 2, 0, -120)
        // The weak spots under the figures let the wheel's glide run past
        // the row: once the page rests, the row is brought back to the middle.
        settle(row)
        page.contentY = Math.max(0, row.mapToItem(page.contentItem, 0, 0).y - page.height / 2)
        settle(row)
        shot("05-statistics-leaderboard")
        click("leaderboardRow_0")
        waitFor("browserSearchField")
        shot("06-statistics-leaderboard-card")
        closeWindow()
    }

    function tileValue(label) {
        return waitFor("tileValue", waitFor("statsTile_" + label)).text
    }
}
