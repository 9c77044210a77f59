import QtQuick
import QtTest
import Travik.Features.CardEditor

// A field page torn down while it still owes script answers (the sheet
// closed while it loads, a field switched to its other page): the answers
// that arrive after it has gone do no harm, and a storage read asked of it
// never calls back.
TestCase {
    id: testCase
    name: "WebFieldEditorClosing"
    width: 700
    height: 300
    visible: true
    when: windowShown

    Loader {
        id: loader
        active: false
        width: 660
        sourceComponent: WebFieldEditor { text: "<p>Aorta</p>" }
    }
    Repeater {
        id: repeater
        model: 0
        WebFieldEditor { width: 660; text: "<p>Aorta</p>" }
    }

    // Keeps the event loop from running (the page runs on) so that the
    // page's answers are already queued when the editor is torn down.
    function holdEventLoop(ms) {
        const start = Date.now()
        while (Date.now() - start < ms) {}
    }

    function test_answers_owed_to_a_torn_down_page_are_dropped_data() {
        return [
            { tag: "Loader turned off", open: function() { loader.active = true; return loader.item },
              close: function() { loader.active = false } },
            { tag: "delegate removed", open: function() { repeater.model = 1; return repeater.itemAt(0) },
              close: function() { repeater.model = 0 } },
        ]
    }
    function test_answers_owed_to_a_torn_down_page_are_dropped(data) {
        // One round seldom hits the moment; several do.
        for (let round = 0; round < 4; ++round) {
            const editor = data.open()
            tryVerify(function() { return editor.loaded }, 30000, "the page loads")

            let answered = false
            editor.readStorageHtml(function() { answered = true })
            holdEventLoop(300)
            data.close()
            // The queued answers are delivered now; nothing can be waited
            // for, since nothing may happen.
            wait(100)
            verify(!answered, "a storage read of the torn-down page called back")
        }
    }
}
