// The counts of a deck row: new, learning and due cards each once. The
// core's due count holds the learning cards that are due; the row shows
// those as learning only.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Dashboard

TestCase {
    id: testCase
    name: "DeckRow"
    width: 800
    height: 200
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        DeckRow {
            width: 700
            formatter: ({ compactCount: n => String(n), percentText: m => "", minutesText: m => "" })
        }
    }

    function deck(due, reviewDue, learning, fresh) {
        return { id: "d1", name: "Spanish", displayName: "Spanish", description: "", parentId: "", depth: 0,
                 hasChildren: false, collapsed: false, cardCount: 40, dueCount: due, reviewDueCount: reviewDue,
                 newCount: fresh, learningCount: learning, estMinutes: 0, masteryPct: 0 }
    }

    function chips(row) {
        const shown = []
        for (const word of ["due", "learn", "new"]) {
            const chip = findChild(row, "countChip_" + word)
            if (chip) shown.push(chip.children[0].text + " " + word)
        }
        return shown
    }

    function test_each_card_is_counted_once_data() {
        return [
            // Seven learning cards, all due: "7 learn", not "7 due 7 learn".
            { tag: "only learning", due: 7, reviewDue: 0, learning: 7, fresh: 0, chips: ["7 learn"], columns: ["", "7", ""] },
            { tag: "mixed", due: 12, reviewDue: 5, learning: 7, fresh: 3, chips: ["5 due", "7 learn", "3 new"],
              columns: ["3", "7", "5"] },
            // Only new cards waiting: they are offered, and nothing says "0 due".
            { tag: "only new", due: 0, reviewDue: 0, learning: 0, fresh: 20, chips: ["20 new"], columns: ["20", "", ""] },
            // A suspended learning card is counted as learning, never as due.
            { tag: "reviews and a suspended learner", due: 4, reviewDue: 4, learning: 1, fresh: 0,
              chips: ["4 due", "1 learn"], columns: ["", "1", "4"] },
        ]
    }

    function test_each_card_is_counted_once(data) {
        const d = deck(data.due, data.reviewDue, data.learning, data.fresh)
        const compact = createTemporaryObject(rowComponent, testCase, { deck: d, compact: true })
        compare(chips(compact), data.chips)
        const regular = createTemporaryObject(rowComponent, testCase, { deck: d, compact: false })
        compare(["deckNew", "deckLearn", "deckDue"].map(name => findChild(regular, name).text), data.columns)
        // Whatever is due, learning cards included, can be studied.
        verify(findChild(compact, "studyButton").visible)
    }
}
