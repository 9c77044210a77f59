import QtQuick
import QtTest
import Travik.UI
import Travik.Features.DebugLog

// The log viewer on its own, over a log the test writes.
TestCase {
    id: testCase
    name: "DebugLogView"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: view
        DebugLogView {
            width: 800
            height: 600
            viewModel: DebugLogViewModel { services: testServices }
        }
    }

    function cleanup() { testLogger.clear() }

    // Relative luminance (sRGB), 0 for black and 1 for white.
    function luminance(c) {
        function channel(v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }

    function test_copy_and_clear_read_clearly_on_the_dark_window() {
        const log = createTemporaryObject(view, testCase)
        const background = TravikColor.deepNavy
        for (const name of ["copyLogButton", "clearLogButton"]) {
            const button = findChild(log, name)
            verify(button !== null, name)
            const text = findChild(button, "actionLabel").color
            // WCAG contrast ratio of at least 4.5 against the window colour.
            const ratio = (luminance(text) + 0.05) / (luminance(background) + 0.05)
            verify(ratio >= 4.5, name + " contrast " + ratio.toFixed(2))
        }
    }

    function test_lists_newest_first_and_clear_empties_it() {
        testLogger.info("Deck imported", "importFile")
        testLogger.error("Database failed to open", "runStartup")
        const log = createTemporaryObject(view, testCase)
        compare(log.title, "Debug Log")
        const list = findChild(log, "logList")
        compare(list.count, 2)
        compare(list.model[0].message, "Database failed to open")
        mouseClick(findChild(log, "clearLogButton"))
        compare(list.count, 0)
    }

    function test_the_route_screen_builds_its_own_model() {
        testLogger.info("one", "a")
        const screen = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Travik/Features/DebugLog/DebugLogScreen.qml"),
                                             testCase, { services: testServices })
        verify(screen !== null)
        compare(findChild(screen, "logList").count, 1)
    }
}
