import QtQuick
import QtQuick.Controls
import QtTest

// Four plugins that run into their limits (work, memory, call depth, host
// calls) on every call: the session opens after one failing call of each,
// not one per card, and the plugin manager says why each stopped, after a
// restart too.
WholeAppWalk {
    name: "FailingPlugins"

    readonly property var plugins: ["limit_fuel", "limit_memory", "limit_stack", "limit_host_calls"]
    readonly property var reasons: ({
        limit_fuel: "it used up the work one call may do",
        limit_memory: "it asked for more than 16 MiB of memory",
        limit_stack: "it called itself deeper than a call may go",
        limit_host_calls: "it used up the work one call may do"
    })

    function verifyStopped(view) {
        for (const id of plugins) {
            tryCompare(waitFor("pluginStatus_" + id, view), "text",
                       "Stopped because " + reasons[id] + ". Switch it on to run it again.", slow)
            verify(!waitFor("pluginSwitch_" + id, view).checked, id + " still shows as on")
        }
    }

    function test_four_plugins_stopped_by_their_limits() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards("local", "Kanji", 18))
        verify(firstHour.installTestPlugins(plugins))
        openWindowAgain()  // the plugins load at start-up

        const started = Date.now()
        click("studyButton")
        const session = waitFor("reviewSessionView")
        tryVerify(function() { return !session.viewModel.isLoading }, slow)
        const opening = Date.now() - started
        compare(session.viewModel.card.cardCount, 18)
        // One failing call of each plugin; a call for every card took minutes here.
        verify(opening < 30000, "the session took " + opening + " ms to open")
        shot("failing-plugins-01-session")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return find("reviewSessionView") === null }, slow, "the session stays")

        verifyStopped(openPluginManager())
        shot("failing-plugins-02-manager")

        openWindowAgain()
        verifyStopped(openPluginManager())
        shot("failing-plugins-03-after-restart")
        closeWindow()
    }
}
