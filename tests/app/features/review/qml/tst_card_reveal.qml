// After a rating the next card fades in with its question alone: no frame the
// window draws between the rating and the reveal shows the new card's
// answer. Each answer is painted in stripes of green and magenta, a pattern
// nothing else on the screen draws, so any trace of it, however faint and
// whatever the card's fade, shows in the captured frames.
import QtQuick
import QtTest
import Travik.Features.Review

TestCase {
    id: test
    name: "CardReveal"
    when: windowShown
    visible: true
    width: 1100
    height: 860

    Component {
        id: sessionComponent
        ReviewSessionView {
            property alias deckId: model.deckId
            width: test.width
            height: test.height
            viewModel: ReviewSessionViewModel { id: model; services: testServices }
        }
    }

    // The answer in stripes: a block, or a cloze deletion drawn as one.
    function striped(text) {
        return "<span style=\"display:inline-block;width:300px;height:120px;"
               + "background:repeating-linear-gradient(#00ff00 0 4px, #ff00ff 4px 8px)\">" + text + "</span>"
    }

    // Points of the card's area, on a coarse grid, where the answer's stripes
    // show: four pixels lower, green moves one way and red and blue the
    // other. Text, borders and fades move the channels together.
    function stripePoints(image) {
        let count = 0
        for (let y = 0; y + 4 < image.height; y += 3) {
            for (let x = 2; x < image.width; x += 8) {
                const a = image.pixel(x, y)
                const b = image.pixel(x, y + 4)
                const green = b.g - a.g
                if (Math.abs(green) > 0.02 && -Math.sign(green) * (b.r - a.r) > 0.02
                        && -Math.sign(green) * (b.b - a.b) > 0.02) ++count
            }
        }
        return count
    }

    // The card's area of the screen, whatever the card's height.
    function grabCard(view) { return grabImage(findChild(view, "cardScroll")) }
    function cardPoints(view) { return stripePoints(grabCard(view)) }

    // Each frame the window presents while `recording`, once the session has
    // moved on to the card at `recordFrom` (studied afterwards: the study
    // takes longer than a frame).
    property var frames: []
    property bool recording: false
    property var recordedView: null
    property int recordFrom: 0
    Connections {
        target: test.Window.window
        enabled: test.recording
        function onFrameSwapped() { Qt.callLater(test.grabFrame) }
    }
    function grabFrame() {
        if (!recording || recordedView.viewModel.card.currentIndex < recordFrom) return
        frames.push(grabCard(recordedView))
        // A busy machine draws few frames during the fade; ask for more, so
        // there are enough to look at (a still frame shows the same card).
        if (frames.length <= 5) test.Window.window.update()
    }

    // Basic cards show the answer in a second page loaded while hidden; a
    // cloze card's one page switches from question to answer in place.
    function test_theNextCardFadesInWithoutItsAnswer_data() {
        const words = [["Septum", "El tabique"], ["Nasal bone", "El hueso nasal"], ["Vomer", "El vómer"],
                       ["Maxilla", "El maxilar"]]
        return [
            { tag: "basic", cardType: "basic",
              cards: words.map(([question, answer]) => ["<p>" + question + "</p>", striped(answer)]) },
            { tag: "cloze", cardType: "cloze",
              cards: words.map(([question, answer]) => ["<p>" + question + ": {{c1::" + striped(answer) + "}}</p>",
                                                        ""]) }
        ]
    }

    function test_theNextCardFadesInWithoutItsAnswer(data) {
        const deck = studyFixture.importStudyDeck([])
        verify(deck !== "", studyFixture.lastError())
        for (const [front, back] of data.cards)
            verify(studyFixture.addCard(deck, front, back, data.cardType) !== "", studyFixture.lastError())
        const view = createTemporaryObject(sessionComponent, test, { deckId: deck })
        const model = view.viewModel
        model.loadSession()
        view.forceActiveFocus()
        tryVerify(() => !model.isLoading, 10000)
        const content = findChild(view, "cardContentView")
        tryVerify(() => content.questionRenderCount > 0, 30000, "the first card renders")
        wait(300)
        compare(cardPoints(view), 0, "the first question shows alone")

        for (let i = 0; i < data.cards.length - 1; ++i) {
            keyClick(Qt.Key_Space)
            tryVerify(() => cardPoints(view) > 50, 5000, "the revealed answer shows its stripes")

            frames = []
            recordedView = view
            recordFrom = model.card.currentIndex + 1
            recording = true
            keyClick(Qt.Key_2)
            tryVerify(() => model.card.currentIndex === recordFrom, 5000, "the rating moves to the next card")
            tryVerify(() => view.cardOpacity === 1, 5000, "the next card fades in")
            wait(400)
            // A busy machine draws fewer frames in that time: record on until there are enough to look at.
            tryVerify(() => frames.length > 5, 20000, "frames were captured: " + frames.length)
            recording = false
            const counts = frames.map(stripePoints)
            const shown = counts.filter(count => count > 0)
            compare(shown.length, 0, "card " + (i + 2) + ": frames showing the answer before the reveal: "
                    + shown.length + " of " + frames.length)
        }
    }
}
