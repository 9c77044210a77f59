// The expanded row of a long card: its summary shows the front and back in
// full under their captions, a cloze card's deletions marked and a basic
// card's braces as typed, while the row above keeps its short preview.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.DeckDetail

TestCase {
    id: testCase
    name: "CardSummary"
    when: windowShown
    width: 800
    height: 600
    visible: true

    readonly property string longFront: Array.from({ length: 30 }, (_, i) => "front line " + i).join("\n")
    readonly property string longBack: Array.from({ length: 30 }, (_, i) => "back words number " + i).join(" ")

    Component {
        id: rowComponent
        DeckCardRow {
            width: 600
            expanded: true
            services: testServices
        }
    }

    function row(card) {
        const base = { id: "c1", picture: "", typeBadge: "", state: "new", stateText: "New", dueText: "",
                       easeText: "2.5", intervalText: "0d", easeFigure: "2.50", lapsesText: "0", isLeech: false }
        const item = createTemporaryObject(rowComponent, testCase, { card: Object.assign(base, card) })
        verify(item !== null)
        let summary = null
        tryVerify(() => (summary = findChild(item, "summaryFront")) !== null)
        waitForItemPolished(item)
        return item
    }

    function sideText(item, name) { return findChild(findChild(item, name), "text") }

    function test_a_long_card_reads_in_full_in_its_summary() {
        const item = row({ front: "front line 0", back: longBack, frontText: longFront, cardType: "basic" })
        const front = sideText(item, "summaryFront"), back = sideText(item, "summaryBack")
        verify(front.text.indexOf("front line 29") >= 0)
        compare(back.text, longBack)
        compare(front.truncated, false)
        compare(back.truncated, false)
        tryVerify(() => front.lineCount === 30, 2000, "every line of the front is laid out")
        verify(back.lineCount > 1)
        // The blocks stand in the row itself, which grows to hold them.
        verify(item.height >= front.height + back.height)
        // The row's own preview stays short: two lines of front, one of back.
        compare(findChild(item, "cardFront").maximumLineCount, 2)
        compare(findChild(item, "cardBack").maximumLineCount, 1)
    }

    function test_the_front_marks_only_a_cloze_cards_deletions_data() {
        return [
            { tag: "cloze", cardType: "cloze", marked: true },
            { tag: "basic", cardType: "basic", marked: false },
        ]
    }
    function test_the_front_marks_only_a_cloze_cards_deletions(data) {
        const item = row({ front: "x", back: "", frontText: "{{c1::Paris}} <b>is</b>", cardType: data.cardType })
        const front = sideText(item, "summaryFront")
        compare(front.text.indexOf("<font") >= 0, data.marked)
        compare(front.text.indexOf(data.marked ? "[c1::Paris]" : "{{c1::Paris}}") >= 0, true, front.text)
        // Card text never turns into markup.
        verify(front.text.indexOf("&lt;b&gt;is&lt;/b&gt;") >= 0, front.text)
    }

    Component {
        id: panelComponent
        CardHistoryPanel { width: 600 }
    }

    // While the reviews load a spinner stands in for the figures.
    function test_a_spinner_shows_while_the_reviews_load() {
        const panel = createTemporaryObject(panelComponent, testCase, {
            isLoading: true, card: { id: "c1", frontText: "Q", back: "A", cardType: "basic", intervalText: "3d" } })
        const spinner = findChild(panel, "reviewsLoading")
        const figure = findChild(panel, "summary_totalReviews")
        verify(spinner.visible && spinner.running)
        compare(spinner.Accessible.name, "Loading review statistics")
        verify(!figure.visible)
        panel.isLoading = false
        verify(!spinner.visible)
        verify(figure.visible)
    }
}
