import QtQuick
import QtTest
import Travik.Features.Generate

// The confirmation banner: the celebrating mascot beside the message, and
// one dismissal 3 s after it came into sight, which a newer message does
// not put off.
TestCase {
    id: testCase
    name: "GenerateSuccessBanner"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: bannerComponent
        GenerateSuccessBanner { width: 560 }
    }
    SignalSpy { id: dismissals; signalName: "dismissRequested" }
    SignalSpy { id: timerRuns; signalName: "runningChanged" }

    function test_one_dismissal_counts_from_when_the_banner_came_into_sight() {
        const banner = createTemporaryObject(bannerComponent, testCase)
        const timer = findChild(banner, "generateSuccessDismissal")
        dismissals.clear()
        dismissals.target = banner
        timerRuns.clear()
        timerRuns.target = timer
        verify(!banner.visible)
        verify(!timer.running)

        banner.message = "Added to Biology"
        verify(banner.visible)
        compare(findChild(banner, "generateSuccessText").text, "Added to Biology")
        compare(findChild(banner, "generateSuccessMascot").mood, "celebrating")
        verify(timer.running)
        compare(timer.interval, 3000)
        compare(timerRuns.count, 1)

        // A newer message while it shows keeps the first one's time.
        banner.message = "Added 2 cards to Biology"
        compare(timerRuns.count, 1)
        dismissals.wait(5000)
        compare(dismissals.count, 1)

        // Shown anew, it counts anew.
        banner.message = ""
        verify(!banner.visible)
        banner.message = "Added 3 cards to Biology"
        verify(timer.running)
        dismissals.wait(5000)
        compare(dismissals.count, 2)
    }
}
