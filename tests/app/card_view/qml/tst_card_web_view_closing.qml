// A card view torn down while its page still owes script answers (a sheet
// closed right after it opened): the answers that arrive after it has gone
// do no harm, and none reaches a caller that has gone with it.
import QtQuick
import QtTest
import QtWebEngine
import Travik.CardView

TestCase {
    id: test
    name: "CardWebViewClosing"
    when: windowShown
    visible: true
    width: 800
    height: 600

    WebEngineProfile { id: cardProfile; offTheRecord: true }

    Loader {
        id: loader
        active: false
        width: 700
        height: 400
        sourceComponent: CardWebView { profile: cardProfile; mediaDir: "" }
    }
    Repeater {
        id: repeater
        model: 0
        CardWebView { width: 700; height: 400; profile: cardProfile; mediaDir: "" }
    }

    // Keeps the event loop from running (the page runs on) so that the
    // page's answers are already queued when the view is torn down.
    function holdEventLoop(ms) {
        const start = Date.now()
        while (Date.now() - start < ms) {}
    }

    function test_answers_owed_to_a_torn_down_view_are_dropped_data() {
        return [
            { tag: "Loader turned off", open: () => { loader.active = true; return loader.item },
              close: () => { loader.active = false } },
            { tag: "delegate removed", open: () => { repeater.model = 1; return repeater.itemAt(0) },
              close: () => { repeater.model = 0 } },
        ]
    }
    function test_answers_owed_to_a_torn_down_view_are_dropped(data) {
        // One round seldom hits the moment; several do.
        for (let round = 0; round < 4; ++round) {
            const view = data.open()
            view.content = { html: "<p>first</p>", isFront: true }
            tryVerify(() => view.renderCount === 1, 30000, "the first card renders")

            let answered = false
            view.runJavaScript("'late'", function() { answered = true })
            view.content = { html: "<p>second</p>", isFront: false }  // the view's own calls
            holdEventLoop(300)
            data.close()
            // The queued answers are delivered now; nothing can be waited
            // for, since nothing may happen.
            wait(100)
            verify(!answered, "an answer reached the torn-down view's caller")
        }
    }
}
