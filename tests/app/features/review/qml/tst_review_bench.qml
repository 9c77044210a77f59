// The benchmark harness of the review screen (run by hand, see
// docs/PERFORMANCE.md): 200 cards studied through one screen, timing each
// rating until the next card's question is on screen, and the resident
// memory of the process with its web engine helpers after 20 and after 200
// cards. Skipped unless TRAVIK_REVIEW_BENCH is set.
//
// Each card is rated through the screen (its commit: the confirmation, and
// the card fading out over 220 ms before the model's rate() is called; that
// exit is fixed by the design and not counted). Every time is taken in a
// signal handler when its event happens (waiting by polling would round each
// step up to the poll's 50 ms). The steps of a card, from the end of the
// exit (the model's rate()):
//   stored    the rating is stored on the worker and the model shows the next card
//   pushed    the question renderer has handed the new card to its page
//   rendered  the page's render call has returned (the DOM holds the card)
//   framed    the page has produced a frame after that render (two animation
//             frames after the push, reported through the page's title)
//   painted   the window has painted a frame after that
import QtQuick
import QtTest
import QtWebEngine
import Travik.Features.Review

TestCase {
    id: test
    name: "ReviewBench"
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

    // The times of the card being timed (ms since its rate()), -1 until seen.
    property var clock: ({ committed: 0, started: 0, stored: -1, pushed: -1, rendered: -1, framed: -1, painted: -1 })
    property int cardNumber: 0
    property var questionPage: null

    function stamp(step) {
        if (clock.started > 0 && clock[step] < 0) clock[step] = Date.now() - clock.started
    }

    Connections {
        target: test.Window.window
        function onFrameSwapped() { if (test.clock.framed >= 0) test.stamp("painted") }
    }
    Connections {
        id: modelEvents
        ignoreUnknownSignals: true
        function onCardChanged() { test.stamp("stored") }
        function onSessionChanged() {
            if (test.clock.started === 0 && modelEvents.target.isSubmitting) test.clock.started = Date.now()
        }
    }
    Connections {
        id: contentEvents
        ignoreUnknownSignals: true
        function onQuestionPushCountChanged() {
            test.stamp("pushed")
            // Two animation frames after the push the page has drawn the card.
            test.questionPage.runJavaScript("requestAnimationFrame(function () { requestAnimationFrame("
                                            + "function () { document.title = 'card-" + test.cardNumber + "'; }); });")
        }
        function onQuestionRenderCountChanged() { test.stamp("rendered") }
    }
    Connections {
        id: pageEvents
        ignoreUnknownSignals: true
        function onTitleChanged() {
            if (test.questionPage.title === "card-" + test.cardNumber) test.stamp("framed")
        }
    }

    function percentile(values, p) {
        const sorted = values.slice().sort((a, b) => a - b)
        return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))]
    }

    function summary(label, values) {
        return label + ": median " + percentile(values, 0.5) + ", p90 " + percentile(values, 0.9)
                + ", max " + percentile(values, 1)
    }

    // DOM elements and used script heap of a card page (after a collection
    // when the engine was started with --js-flags=--expose-gc).
    function pageFigures(page) {
        let figures = null
        page.runJavaScript("(function () { if (typeof gc === 'function') gc();"
                           + " return { nodes: document.getElementsByTagName('*').length,"
                           + " heap: performance.memory ? performance.memory.usedJSHeapSize : -1 }; })()",
                           (result) => { figures = result })
        tryVerify(() => figures !== null, 10000)
        return figures.nodes + " elements, " + (figures.heap / 1024).toFixed(0) + " KiB script heap"
    }

    function test_twoHundredCards() {
        if (!studyFixture.benchRequested()) skip("TRAVIK_REVIEW_BENCH is not set")
        const cardTotal = Number(studyFixture.benchCardCount())
        const deck = studyFixture.importStudyDeck([])
        verify(deck !== "", studyFixture.lastError())
        verify(studyFixture.allowNewCardsPerDay(cardTotal + 100))
        for (let i = 0; i < cardTotal; ++i) {
            studyFixture.addBasicCard(deck, "<p>Question <b>" + i + "</b></p><ul><li>one</li><li>two</li></ul>",
                                      "<p>Answer " + i + "</p>")
        }
        const view = createTemporaryObject(sessionComponent, test, { deckId: deck })
        const model = view.viewModel
        model.loadSession()
        tryVerify(() => !model.isLoading, 20000)
        compare(model.card.cardCount, cardTotal)
        const content = findChild(view, "cardContentView")
        tryVerify(() => content.questionRenderCount > 0, 30000)
        questionPage = findChild(findChild(content, "questionRenderer"), "cardWebView")
        const answerPage = findChild(findChild(content, "answerRenderer"), "cardWebView")
        verify(questionPage && answerPage)
        modelEvents.target = model
        contentEvents.target = content
        pageEvents.target = questionPage

        const steps = { exit: [], stored: [], pushed: [], rendered: [], framed: [], painted: [] }
        let memoryAt20 = 0, ownAt20 = 0, pagesAt20 = ""
        for (let i = 0; i < cardTotal; ++i) {
            model.card.showAnswer()
            tryVerify(() => model.card.isAnswerShown)
            cardNumber = i + 1
            clock = { committed: Date.now(), started: 0, stored: -1, pushed: -1, rendered: -1, framed: -1, painted: -1 }
            view.commitRating("good")
            if (i === cardTotal - 1) break
            tryVerify(() => clock.painted >= 0, 10000, "card " + (i + 1) + " painted")
            verify(model.card.currentIndex === i + 1)
            clock.exit = clock.started - clock.committed
            for (const step in steps) steps[step].push(clock[step])
            if (i === 19) {
                memoryAt20 = studyFixture.memoryKb()
                ownAt20 = studyFixture.ownMemoryKb()
                pagesAt20 = pageFigures(questionPage) + "; answer page " + pageFigures(answerPage)
            }
        }
        tryVerify(() => model.isSessionComplete, 10000)
        const memoryAtEnd = studyFixture.memoryKb()
        const ownAtEnd = studyFixture.ownMemoryKb()
        const timed = steps.painted.length
        console.log("  " + summary("the screen's exit animation before rate() (not counted)", steps.exit))
        console.log("from rate() to (ms, " + timed + " cards):")
        console.log("  " + summary("next card stored and chosen", steps.stored))
        console.log("  " + summary("question pushed into its page", steps.pushed))
        console.log("  " + summary("page's render call returned", steps.rendered))
        console.log("  " + summary("page drew a frame", steps.framed))
        console.log("  " + summary("window painted (rating to next card painted)", steps.painted))
        console.log("resident memory (KiB, process and web engine helpers): after 20 cards " + memoryAt20
                    + ", after " + cardTotal + " cards " + memoryAtEnd + ", growth per card "
                    + ((memoryAtEnd - memoryAt20) / (cardTotal - 20)).toFixed(1) + "; this process alone "
                    + ownAt20 + " → " + ownAtEnd)
        console.log("question page after 20 cards: " + pagesAt20)
        console.log("question page after " + cardTotal + " cards: " + pageFigures(questionPage)
                    + "; answer page " + pageFigures(answerPage))
    }
}
