// Studies a real imported deck through the review screen with the keyboard:
// every answer is stored with its review row, the summary counts them, and a
// second session the same day adds to the day's count.
import QtQuick
import QtTest
import Travik.Features.Review

TestCase {
    id: test
    name: "StudySession"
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

    Component {
        id: fieldComponent
        TextInput { width: 200; height: 30 }
    }

    function startSession(deckId, navigation) {
        const view = createTemporaryObject(sessionComponent, test, { deckId: deckId, navigation: navigation || null })
        view.viewModel.loadSession()
        view.forceActiveFocus()
        tryVerify(() => !view.viewModel.isLoading, 10000)
        return view
    }

    function studyWithKeys(view, keys) {
        const model = view.viewModel
        const rated = []
        let index = 0
        while (model.card.currentCard.id !== undefined) {
            const card = model.card.currentCard
            verify(!model.card.isAnswerShown)
            keyClick(Qt.Key_Space)
            tryVerify(() => model.card.isAnswerShown, 5000, "space reveals " + card.id)
            const key = keys[index % keys.length]
            keyClick(key)
            tryVerify(() => model.summary.reviewedCount === index + 1, 5000, "key " + key + " rates " + card.id)
            tryVerify(() => !model.isSubmitting, 5000)
            rated.push(card)
            ++index
        }
        return rated
    }

    function summaryText(view, name) {
        const item = findChild(view, name)
        verify(item !== null, name)
        return item
    }

    function test_studyTwoSessionsOfOneDay() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        verify(studyFixture.addOcclusionCard(deck) !== "", studyFixture.lastError())
        const cards = studyFixture.deckCards(deck)
        const kinds = cards.map(c => c.cardType)
        verify(kinds.indexOf("basic") >= 0 && kinds.indexOf("cloze") >= 0 && kinds.indexOf("imageOcclusion") >= 0)
        verify(cards.some(c => c.front.indexOf("<audio") >= 0), "a card with a sound")

        const first = startSession(deck)
        compare(first.viewModel.card.cardCount, cards.length)
        // The first card's question reaches its web page.
        const content = findChild(first, "cardContentView")
        tryVerify(() => content.questionPushCount > 0, 30000, "the card page shows the question")

        const rated = studyWithKeys(first, [Qt.Key_3, Qt.Key_1, Qt.Key_4, Qt.Key_2])
        compare(rated.length, cards.length)
        tryVerify(() => first.viewModel.isSessionComplete)
        for (const card of rated) compare(studyFixture.reviewRows(card.id), 1, "review row of " + card.cardType)
        // Keys 3, 1, 4, 2 in turn: every fourth answer from the second is "again".
        compare(first.viewModel.summary.missCount, Math.floor((cards.length + 2) / 4))
        const summary = findChild(first, "sessionSummaryView")
        tryVerify(() => summary.visible)
        compare(summary.reviewedCount, cards.length)
        // Not perfect: the celebrating mascot, no geyser.
        const mascot = findChild(summary, "summaryMascot")
        verify(mascot.visible)
        compare(mascot.mood, "celebrating")
        compare(mascot.spriteFrameOverride, null)
        // The day counted with the first answer; the close paid the bonus.
        compare(first.viewModel.summary.streakResult.streak, 1)
        tryVerify(() => !first.viewModel.isSubmitting, 5000, "the session's close ran")
        verify(first.viewModel.summary.gemsEarned >= cards.length + 10)
        compare(studyFixture.studiedToday(), cards.length)

        // Later that day two new cards arrive and are studied in a second session.
        verify(studyFixture.addBasicCard(deck, "Capital of France?", "Paris") !== "")
        verify(studyFixture.addBasicCard(deck, "Capital of Peru?", "Lima") !== "")
        const second = startSession(deck)
        compare(second.viewModel.card.cardCount, 2)
        compare(second.viewModel.summary.reviewedCount, 0)
        studyWithKeys(second, [Qt.Key_3])
        tryVerify(() => second.viewModel.isSessionComplete)
        compare(studyFixture.deckReviewRows(deck), cards.length + 2)
        compare(studyFixture.studiedToday(), cards.length + 2)
        tryVerify(() => !second.viewModel.isSubmitting, 5000, "the session's close ran")
        compare(Object.keys(second.viewModel.summary.streakResult).length, 0)  // the day had already counted
    }

    function test_keysWaitWhileASheetOrATextFieldHasTheKeyboard() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const navigation = { overlays: { modal: true }, back: () => {} }
        const view = startSession(deck, navigation)
        const model = view.viewModel
        keyClick(Qt.Key_Space)
        wait(0)
        verify(!model.card.isAnswerShown, "space while a sheet is open")

        navigation.overlays = { modal: false }
        view.navigation = null
        view.navigation = navigation
        keyClick(Qt.Key_Space)
        tryVerify(() => model.card.isAnswerShown)

        // Typing "3" in a text field (an editor, a follow-up question) types it.
        const field = createTemporaryObject(fieldComponent, test)
        field.forceActiveFocus()
        keyClick(Qt.Key_3)
        compare(field.text, "3")
        compare(model.summary.reviewedCount, 0)
        compare(studyFixture.reviewRows(model.card.currentCard.id), 0)

        view.forceActiveFocus()
        keyClick(Qt.Key_3)
        tryVerify(() => model.summary.reviewedCount === 1)
    }

    function test_aRefusedRatingShowsTheCardAgainWithTheError() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const view = startSession(deck)
        const model = view.viewModel
        const card = model.card.currentCard.id
        keyClick(Qt.Key_Space)
        tryVerify(() => model.card.isAnswerShown)
        verify(studyFixture.deleteCard(card))
        keyClick(Qt.Key_3)
        tryVerify(() => model.error !== "", 5000)
        tryVerify(() => !view.isCommitting && view.cardOpacity === 1, 5000)
        compare(model.card.currentCard.id, card)
        compare(model.summary.reviewedCount, 0)
        const banner = findChild(view, "cardErrorText")
        verify(banner.visible)
        compare(banner.text.indexOf(model.error), 0)
    }

    // After a rating the card area shows again only once the page holds the
    // next card: the rated card never shows through the fade-in.
    function test_theNextCardShowsOnlyOnceItsPageHasRenderedIt() {
        const deck = studyFixture.importStudyDeck([])
        verify(deck !== "", studyFixture.lastError())
        for (let i = 0; i < 3; ++i) studyFixture.addBasicCard(deck, "<p>Question " + i + "</p>", "<p>Answer " + i + "</p>")
        const view = startSession(deck)
        const model = view.viewModel
        const content = findChild(view, "cardContentView")
        tryVerify(() => content.questionRenderCount > 0, 30000)
        for (let i = 0; i < 2; ++i) {
            keyClick(Qt.Key_Space)
            tryVerify(() => model.card.isAnswerShown)
            const rendersOfRatedCard = content.questionRenderCount
            let shownEarly = false
            const watch = () => {
                if (view.cardOpacity > 0 && model.card.currentIndex === i + 1
                        && content.questionRenderCount === rendersOfRatedCard)
                    shownEarly = true
            }
            view.cardOpacityChanged.connect(watch)
            keyClick(Qt.Key_3)
            tryVerify(() => model.card.currentIndex === i + 1 && view.cardOpacity === 1, 5000)
            view.cardOpacityChanged.disconnect(watch)
            verify(!shownEarly, "card " + (i + 1) + " faded in before its page rendered it")
            verify(content.questionRenderCount > rendersOfRatedCard)
        }
    }

    function test_theLightbulbExplainsTheShownCardInASheet() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const sheets = []
        const navigation = { overlays: { modal: false, openSheet: (component, properties) => {
            sheets.push({ component: component, properties: properties })
            return null
        } }, back: () => {} }
        const view = startSession(deck, navigation)
        const card = view.viewModel.card.currentCard
        mouseClick(findChild(view, "explainButton"))
        compare(sheets.length, 1)
        compare(sheets[0].properties.cardId, card.id)
        compare(sheets[0].properties.deckId, deck)
        // The sheet itself: no model server answers here, so it says so.
        const overlay = sheets[0].component.createObject(test, { services: testServices, cardId: card.id })
        verify(overlay !== null)
        tryVerify(() => overlay.viewModel.error !== "" && !overlay.viewModel.isExplaining, 15000)
        verify(findChild(overlay, "explainRetryButton").visible)
        overlay.closed()
        overlay.destroy()
    }

    // Five cards: the last rating is the five-card milestone, so the mascot
    // reacts just as the session completes. Its sticker never comes over
    // the summary.
    function test_theMascotsStickerStaysOffTheSummary() {
        const deck = studyFixture.importStudyDeck([])
        verify(deck !== "", studyFixture.lastError())
        for (let i = 0; i < 5; ++i) verify(studyFixture.addBasicCard(deck, "Question " + i, "Answer " + i) !== "")
        const view = startSession(deck)
        const model = view.viewModel
        for (let i = 1; i <= 4; ++i) {
            keyClick(Qt.Key_Space)
            tryVerify(() => model.card.isAnswerShown, 5000)
            keyClick(Qt.Key_3)
            tryVerify(() => model.summary.reviewedCount === i && !model.isSubmitting, 5000)
        }
        verify(findChild(view, "reactionOverlay") !== null, "the mascot reacts during the session")
        keyClick(Qt.Key_Space)
        tryVerify(() => model.card.isAnswerShown)
        const pulseBefore = model.feedback.reactionPulse
        keyClick(Qt.Key_3)
        tryVerify(() => model.isSessionComplete, 5000)
        compare(model.feedback.reactionPulse, pulseBefore + 1)
        const overlay = findChild(view, "reactionOverlay")
        verify(overlay === null || !overlay.isShowing, "the sticker shows over the summary")
        tryVerify(() => findChild(view, "sessionSummaryView").visible)
    }

    function test_aDoubleClickOnTheCardRevealsTheAnswer() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const view = startSession(deck)
        const area = findChild(view, "cardTapArea")
        tryVerify(() => area.height > 0, 10000)
        mouseClick(area)
        verify(!view.viewModel.card.isAnswerShown)  // a single click, without tap to reveal
        mouseDoubleClickSequence(area)
        tryVerify(() => view.viewModel.card.isAnswerShown, 5000)
    }
}
