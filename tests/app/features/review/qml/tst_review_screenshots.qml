// Pictures of the review screen's states for checking by eye, written only
// when TRAVIK_REVIEW_SHOTS names a folder (see docs/PERFORMANCE.md for the
// harness); skipped otherwise.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Review
import Travik.Features.Explanations

TestCase {
    id: test
    name: "ReviewScreenshots"
    when: windowShown
    visible: true
    width: 1100
    height: 860

    Component {
        id: sessionComponent
        Rectangle {
            property alias view: session
            property alias deckId: model.deckId
            property alias lifeDrain: model.lifeDrainMode
            width: test.width
            height: test.height
            color: TravikColor.backgroundIndigo
            ReviewSessionView {
                id: session
                anchors.fill: parent
                viewModel: ReviewSessionViewModel { id: model; services: testServices }
            }
        }
    }

    function save(frame, name) {
        wait(400)  // let the card pages paint
        let done = false
        frame.grabToImage(function (result) {
            result.saveToFile(studyFixture.shotsDir() + "/" + name + ".png")
            done = true
        })
        tryVerify(() => done, 5000)
    }

    function start(deck, lifeDrain) {
        const frame = createTemporaryObject(sessionComponent, test, { deckId: deck, lifeDrain: lifeDrain })
        frame.view.viewModel.loadSession()
        frame.view.forceActiveFocus()
        tryVerify(() => !frame.view.viewModel.isLoading, 10000)
        return frame
    }

    function rendered(frame) {
        const content = findChild(frame, "cardContentView")
        tryVerify(() => content.questionPushCount > 0, 30000)
    }

    function answerWith(frame, key) {
        const model = frame.view.viewModel
        const before = model.summary.reviewedCount
        keyClick(Qt.Key_Space)
        tryVerify(() => model.card.isAnswerShown)
        keyClick(key)
        tryVerify(() => model.summary.reviewedCount === before + 1 && !model.isSubmitting)
    }

    function test_shots() {
        if (studyFixture.shotsDir() === "") skip("TRAVIK_REVIEW_SHOTS is not set")
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        verify(studyFixture.addOcclusionCard(deck) !== "")
        // Ten cards without a miss make a perfect session, with its geyser.
        verify(studyFixture.addBasicCard(deck, "Capital of Peru?", "Lima") !== "")
        const frame = start(deck, false)
        const model = frame.view.viewModel
        rendered(frame)
        save(frame, "question")
        keyClick(Qt.Key_Space)
        tryVerify(() => model.card.isAnswerShown)
        save(frame, "answer")
        keyClick(Qt.Key_3)
        tryVerify(() => !model.isSubmitting && !model.card.isAnswerShown)
        let shotCloze = false, shotOcclusion = false
        while (model.card.currentCard.id !== undefined) {
            const type = model.card.currentCard.cardType
            if (type === "cloze" && !shotCloze) {
                save(frame, "cloze_question")
                keyClick(Qt.Key_Space)
                tryVerify(() => model.card.isAnswerShown)
                save(frame, "cloze_answer")
                shotCloze = true
                keyClick(Qt.Key_4)
                tryVerify(() => !model.isSubmitting && !model.card.isAnswerShown || model.isSessionComplete)
                continue
            }
            if (type === "imageOcclusion" && !shotOcclusion) {
                save(frame, "occlusion_question")
                keyClick(Qt.Key_Space)
                tryVerify(() => model.card.isAnswerShown)
                save(frame, "occlusion_answer")
                shotOcclusion = true
                keyClick(Qt.Key_3)
                tryVerify(() => !model.isSubmitting && !model.card.isAnswerShown || model.isSessionComplete)
                continue
            }
            answerWith(frame, Qt.Key_2)
        }
        tryVerify(() => Object.keys(model.summary.streakResult).length > 0)
        verify(model.summary.isPerfect)
        const summary = findChild(frame, "sessionSummaryView")
        tryVerify(() => summary.geyserDone, 5000)
        // Once the geyser has played, the mascot turns smug.
        const mascot = findChild(summary, "summaryMascot")
        tryVerify(() => mascot.visible)
        compare(mascot.mood, "smug")
        save(frame, "summary")

        for (let i = 0; i < 12; ++i) studyFixture.addBasicCard(deck, "Life drain card " + i, "Answer " + i)
        const drain = start(deck, true)
        rendered(drain)
        for (let i = 0; i < 8; ++i) answerWith(drain, Qt.Key_1)
        save(drain, "life_drain_low_health")
        while (!drain.view.viewModel.lifeDrain.isGameOver) {
            // The clock may end the run at any moment.
            keyClick(Qt.Key_Space)
            tryVerify(() => drain.view.viewModel.card.isAnswerShown || drain.view.viewModel.lifeDrain.isGameOver)
            keyClick(Qt.Key_1)
            tryVerify(() => !drain.view.viewModel.isSubmitting)
        }
        save(drain, "game_over")
        // The friends' runs as the backend would send them for a signed-in
        // user: hostile and overlong handles stay plain text on one line.
        findChild(drain, "gameOverView").friends = [
            { userId: "a", handle: "ana", bestScore: 2150 },
            { userId: "b", handle: "<b>bold</b> <img src=x onerror=alert(1)>", bestScore: 1875 },
            { userId: "c", handle: "a handle that goes on and on and on and on and on and on", bestScore: 1240 },
            { userId: "d", handle: "dee", bestScore: 400 }
        ]
        save(drain, "game_over_friends")
    }

    Component {
        id: explainComponent
        Rectangle {
            property alias overlay: explain
            property string cardId: ""
            width: test.width
            height: test.height
            color: TravikColor.backgroundIndigo
            // As the overlay host frames a sheet.
            Rectangle {
                anchors.fill: explain
                radius: 20
                color: TravikColor.deepNavy
                border.width: 1
                border.color: TravikColor.surfaceStroke
            }
            ExplainOverlay {
                id: explain
                anchors.centerIn: parent
                width: implicitWidth
                height: implicitHeight
                services: testServices
                cardId: parent.cardId
            }
        }
    }

    function test_shotsOfTheHeaderAndTheExplanation() {
        if (studyFixture.shotsDir() === "") skip("TRAVIK_REVIEW_SHOTS is not set")
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        studyFixture.setMusicEnabled(true)
        const frame = start(deck, false)
        rendered(frame)
        save(frame, "header_music_on")
        mouseClick(findChild(frame, "musicMuteButton"))
        save(frame, "header_music_muted")
        studyFixture.setMusicEnabled(false)

        const cardId = frame.view.viewModel.card.currentCard.id
        studyFixture.serveExplanation(["ATP (adenosine triphosphate) is the cell's energy currency. ",
                                       "When a phosphate group is split off, energy is released that ",
                                       "drives muscle contraction, active transport and synthesis.\n\n",
                                       "Think of it as a rechargeable battery: ADP is recharged to ATP ",
                                       "in the mitochondria. <script>alert(1)</script> stays text."])
        const explained = createTemporaryObject(explainComponent, test, { cardId: cardId })
        tryVerify(() => explained.overlay.viewModel.explanation !== "" || explained.overlay.viewModel.error !== "",
                  15000)
        save(explained, "explain_overlay")
        studyFixture.serveChatReply("ADP has two phosphate groups, ATP three: the third bond holds the energy.")
        if (explained.overlay.viewModel.error !== "") return
        mouseClick(findChild(explained, "explainAskMoreButton"))
        tryVerify(() => findChild(explained, "explainChatField") !== null)
        const field = findChild(explained, "explainChatField")
        field.text = "What is the difference to ADP?"
        mouseClick(findChild(explained, "explainAskButton"))
        tryVerify(() => explained.overlay.viewModel.chatMessages.length === 2 || explained.overlay.viewModel.error !== "",
                  15000)
        save(explained, "explain_overlay_chat")
    }
}
