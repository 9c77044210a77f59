import QtQuick
import QtQuick.Controls
import QtTest

// "Studied today" is the learner's own day wherever they live: three cards
// studied at 22:00 and 23:30 of their yesterday and at 00:30 of their
// today make one card today, in Tokyo and in Los Angeles alike. Counted by
// the UTC day the dashboard would say 3 or 0 there.
WholeAppWalk {
    name: "LocalDay"

    function studiedTodayIn(zone, step) {
        firstHour.useTimeZone(zone)
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards("local", "Kanji", 3))
        verify(firstHour.answerAtLocalTime("Kanji", 0, 1, 22, 0))
        verify(firstHour.answerAtLocalTime("Kanji", 1, 1, 23, 30))
        verify(firstHour.answerAtLocalTime("Kanji", 2, 0, 0, 30))
        openWindowAgain()
        const tile = waitFor("studiedTile")
        tryCompare(find("tileValue", tile), "text", "1")
        shot(step)
        closeWindow()
        firstHour.useTimeZone("")
    }

    function test_studied_today_in_tokyo() { studiedTodayIn("Asia/Tokyo", "tokyo-dashboard") }
    function test_studied_today_in_los_angeles() { studiedTodayIn("America/Los_Angeles", "los-angeles-dashboard") }
}
