import QtQuick
import QtQuick.Controls
import QtTest

// A learner on a three-day streak starts Travik: once, the window invites
// them to put the Travik widget on the desktop, with the steps to do it.
// "Don't show again" closes it, and the next start does not ask again.
WholeAppWalk {
    id: walk
    name: "WidgetPrompt"

    function test_prompt_once_on_a_streak() {
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        wait(500)
        verify(find("addWidgetPrompt") === null, "offered without a streak")

        verify(firstHour.seedStreak(3, 0))
        // The dashboard writes the streak for the widgets as it loads.
        openWindowAgain()
        tryVerify(function() { return firstHour.widgetSnapshotStreak() === 3 }, slow, "the snapshot never holds the streak")
        // The desktop widgets read the same snapshot: the streak, not the
        // sample's 14, in the timeline and in a drawn widget.
        const timeline = firstHour.runWidgets(["--print-timeline"])
        compare(timeline.code, 0, timeline.err)
        compare(JSON.parse(timeline.out).entries[0].streak, 3)
        const drawn = firstHour.runWidgets(["--render", "large", "--out", firstHour.scratchPath("large.png")])
        compare(drawn.code, 0, drawn.err)
        if (find("addWidgetPrompt") === null) openWindowAgain()

        const prompt = waitFor("addWidgetPrompt")
        const steps = waitFor("addWidgetSteps", prompt)
        compare(window.app.addWidgetPromptSteps().length, 3)
        compare(String(firstHour.storedSetting("travik.widget.prompt.shown")), "true")
        shot("widget-prompt-01-offered")

        click("addWidgetNever", prompt)
        tryVerify(function() { return find("addWidgetPrompt") === null }, slow, "the prompt stays open")
        compare(String(firstHour.storedSetting("travik.widget.prompt.dismissed")), "true")

        // Still without decks: the starter decks greet the learner again.
        openWindowAgain()
        waitFor("starterDeckSetup", waitFor("dashboardView"))
        wait(500)
        verify(find("addWidgetPrompt") === null, "offered a second time")
    }
}
