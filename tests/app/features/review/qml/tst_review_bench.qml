// The benchmark harness of the review screen (run by hand, see
// docs/PERFORMANCE.md): 200 cards studied through one screen, timing each
// rating until the next card's question has rendered in the reused card
// page and the window has painted it, and the resident memory of the process
// with its web engine helpers after 20 and after 200 cards. Skipped unless
// TRAVIK_REVIEW_BENCH is set.
import QtQuick
import QtTest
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

    property int swaps: 0
    Connections {
        target: test.Window.window
        function onFrameSwapped() { test.swaps++ }
    }

    function percentile(sorted, p) {
        return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))]
    }

    function test_twoHundredCards() {
        if (!studyFixture.benchRequested()) skip("TRAVIK_REVIEW_BENCH is not set")
        const deck = studyFixture.importStudyDeck([])
        verify(deck !== "", studyFixture.lastError())
        verify(studyFixture.allowNewCardsPerDay(500))
        for (let i = 0; i < 200; ++i) {
            studyFixture.addBasicCard(deck, "<p>Question <b>" + i + "</b></p><ul><li>one</li><li>two</li></ul>",
                                      "<p>Answer " + i + "</p>")
        }
        const view = createTemporaryObject(sessionComponent, test, { deckId: deck })
        const model = view.viewModel
        model.loadSession()
        tryVerify(() => !model.isLoading, 20000)
        compare(model.cardCount, 200)
        const content = findChild(view, "cardContentView")
        tryVerify(() => content.questionRenderCount > 0, 30000)

        const times = []
        const advanceTimes = []
        let advancedAt = 0
        const index = model.currentIndex
        let memoryAt20 = 0, ownAt20 = 0
        for (let i = 0; i < 200; ++i) {
            model.showAnswer()
            tryVerify(() => model.isAnswerShown)
            const renders = content.questionRenderCount
            const started = Date.now()
            model.rate("good")
            if (i === 199) break
            tryVerify(() => model.currentIndex === i + 1, 10000)
            advanceTimes.push(Date.now() - started)
            tryVerify(() => content.questionRenderCount > renders, 10000)
            const swapsBefore = test.swaps
            tryVerify(() => test.swaps > swapsBefore, 5000)
            times.push(Date.now() - started)
            if (i === 19) {
                memoryAt20 = studyFixture.memoryKb()
                ownAt20 = studyFixture.ownMemoryKb()
            }
        }
        tryVerify(() => model.isSessionComplete, 10000)
        const memoryAt200 = studyFixture.memoryKb()
        const ownAt200 = studyFixture.ownMemoryKb()
        const sorted = times.slice().sort((a, b) => a - b)
        const advanced = advanceTimes.slice().sort((a, b) => a - b)
        console.log("rating stored and next card chosen (ms): median " + percentile(advanced, 0.5)
                    + ", p90 " + percentile(advanced, 0.9))
        console.log("rating to next card painted (ms): median " + percentile(sorted, 0.5)
                    + ", p90 " + percentile(sorted, 0.9) + ", max " + sorted[sorted.length - 1]
                    + " over " + times.length + " cards")
        console.log("resident memory (KiB, process and web engine helpers): after 20 cards " + memoryAt20
                    + ", after 200 cards " + memoryAt200 + ", growth per card "
                    + ((memoryAt200 - memoryAt20) / 180).toFixed(1) + "; this process alone " + ownAt20 + " → "
                    + ownAt200)
    }
}
