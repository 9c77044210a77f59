import QtQuick
import QtQuick.Controls
import QtTest

// A new user sets up reminders in the real window: Settings, the
// "Notifications" section, a reminder switched on (no notification server
// answers here, so it stays off and the hint says why), quiet hours from
// 23:00 picked by keys, and a reminder kind switched off.
WholeAppWalk {
    id: walk
    name: "Reminders"

    function stored(key) { return firstHour.storedSetting(key) }
    function scrollTo(item) {
        const scroller = find("settingsScroll")
        const y = item.mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(y - 40, scroller.contentHeight - scroller.height))
        wait(50)
    }

    function test_reminders_from_settings() {
        openFreshWindow()
        passFirstRun()
        click("tabButton_settings")
        waitFor("settingsScroll")
        const header = waitFor("section:Notifications")
        scrollTo(header)
        mouseClick(header)

        const daily = waitFor("switch:Daily review reminder")
        scrollTo(daily)
        shot("reminders-01-panel")
        mouseClick(daily)
        const hint = waitFor("permissionDeniedHint")
        tryVerify(function() { return hint.parent.opacity === 1 }, slow)
        verify(!daily.checked, "the reminder switched on without a notification server")
        compare(stored("travik.notif.dailyReminder.enabled"), undefined)

        const quiet = waitFor("switch:Quiet hours")
        scrollTo(quiet)
        mouseClick(quiet)
        tryCompare(quiet, "checked", true)
        const from = waitFor("hour:From")
        tryVerify(function() { return from.visible }, slow)
        compare(from.currentIndex, 22)
        from.forceActiveFocus()
        keyClick(Qt.Key_Down)
        tryCompare(from, "currentIndex", 23)
        scrollTo(from)
        shot("reminders-02-quiet-hours-and-hint")
        tryVerify(function() { return String(stored("travik.notif.quietHours.startHour")) === "23" }, slow)

        const milestones = waitFor("switch:Streak milestones")
        verify(milestones.checked)
        mouseClick(milestones)
        tryCompare(milestones, "checked", false)
        compare(String(stored("travik.notif.milestones.enabled")), "false")
        compare(String(stored("travik.notif.quietHours.enabled")), "true")
    }
}
