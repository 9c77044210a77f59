import QtQuick
import QtTest
import Travik.Features.Generate

// One drafted card as the list shows it: the sides on one line each beside
// the controls, and a cloze card's deletions bracketed in colour while
// every other text, markup included, shows as it is.
TestCase {
    id: testCase
    name: "StagingCardRow"
    width: 700
    height: 300
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        StagingCardRow {
            width: 640
            index: 2
            profile: null
            mediaDir: ""
        }
    }

    function draft(cardType, front, back) {
        return { id: "c1", front: front, back: back, cardType: cardType, selected: true, imageFile: "",
                 frontLine: front, backLine: back }
    }

    // The front's text with its markup, and whether a deletion is coloured.
    function test_a_cloze_cards_deletions_are_bracketed_and_coloured_data() {
        const front = "Slides are made with {{c1::PowerPoint}} <b>today</b>"
        return [
            { tag: "cloze", cardType: "cloze", marked: true, badge: "CLOZE" },
            { tag: "Cloze", cardType: "Cloze", marked: true, badge: "CLOZE" },
            { tag: "basic", cardType: "basic", marked: false, badge: "BASIC" },
            { tag: "mcq", cardType: "mcq", marked: false, badge: "MCQ" },
        ].map(c => Object.assign(c, { front: front }))
    }
    function test_a_cloze_cards_deletions_are_bracketed_and_coloured(data) {
        const row = createTemporaryObject(rowComponent, testCase, { card: draft(data.cardType, data.front, "") })
        const front = findChild(row, "stagedFront")
        const coloured = /<font color="#[0-9a-f]{6}">\[c1::PowerPoint\]<\/font>/
        compare(coloured.test(front.text), data.marked, front.text)
        compare(front.text.indexOf("{{c1::PowerPoint}}") >= 0, !data.marked, front.text)
        // The card's own markup is text, never styling.
        verify(front.text.indexOf("&lt;b&gt;today&lt;/b&gt;") > 0, front.text)
        compare(findChild(row, "stagedTypeText").text, data.badge)
    }

    // The sides sit between the badge and the image, edit and delete
    // buttons, level with them, one line each; an empty back takes no line.
    function test_the_sides_sit_beside_the_controls() {
        const longText = "A question long enough to need more than the one line the row gives it. ".repeat(4)
        const row = createTemporaryObject(rowComponent, testCase, { card: draft("basic", longText, "The answer\nin two lines") })
        const front = findChild(row, "stagedFront"), back = findChild(row, "stagedBack")
        const select = findChild(row, "stagedSelectButton"), badge = findChild(row, "stagedTypeBadge")
        const edit = findChild(row, "stagedEditButton")
        waitForRendering(row)
        const at = item => item.mapToItem(row, 0, 0)
        verify(at(front).x >= at(badge).x + badge.width, "the front starts after the badge")
        verify(at(front).x + front.width <= at(edit).x, "the front ends before the buttons")
        verify(at(front).y < at(select).y + select.height && at(back).y + back.height > at(select).y,
               "the sides are level with the controls")
        compare(front.lineCount, 1)
        verify(front.truncated)
        compare(back.lineCount, 1)
        verify(back.visible)

        row.card = draft("basic", "Front only", "")
        verify(!findChild(row, "stagedBack").visible)
    }
}
