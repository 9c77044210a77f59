// The "review" route: it marks a session as under way while it is shown and
// tells the application when it goes.
import QtQuick
import QtTest
import Travik.Features.Review

TestCase {
    id: test
    name: "ReviewScreen"
    when: windowShown
    visible: true
    width: 900
    height: 700

    Component {
        id: screenComponent
        ReviewScreen { width: test.width; height: test.height; services: testServices }
    }

    SignalSpy {
        id: posted
        target: testServices.events
        signalName: "posted"
    }

    function test_aSessionIsUnderWayWhileTheScreenIsShown() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        posted.clear()
        const screen = screenComponent.createObject(test, { deckId: deck })
        verify(testServices.appState.isReviewSessionActive)
        tryVerify(() => !screen.viewModel.isLoading, 10000)
        compare(screen.viewModel.cardCount, studyFixture.deckCards(deck).length)
        screen.destroy()
        tryVerify(() => !testServices.appState.isReviewSessionActive)
        tryVerify(() => posted.count === 1)
        compare(posted.signalArguments[0][0], "travik.reviewSessionCompleted")
        compare(posted.signalArguments[0][1].deckId, deck)
    }

    // The session enters with the page entrance even when a container
    // would own it: it always plays its own, and ends fully shown.
    function test_theSessionEntersFullyShown() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const screen = createTemporaryObject(screenComponent, test, { deckId: deck })
        verify(!("transitionOwnsEntrance" in screen))
        const holder = findChild(findChild(screen, "reviewEntrance"), "entranceHolder")
        tryCompare(holder, "opacity", 1, 3000)
        tryCompare(holder.transform[0], "y", 0, 3000)
        compare(holder.scale, 1)
        tryVerify(() => !screen.viewModel.isLoading, 10000)
    }

    // A secondary click on the card opens the card actions; the card's
    // flag (or "No Flag") is the checked one of the "Flag" list.
    function test_theCardsContextMenuHoldsTheCardActions() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const screen = createTemporaryObject(screenComponent, test, { deckId: deck })
        tryVerify(() => !screen.viewModel.isLoading, 10000)
        const menu = findChild(screen, "cardActionsMenu")
        const area = findChild(screen, "cardTapArea")
        tryVerify(() => area.visible && area.width > 0)
        mouseClick(area, area.width / 2, 20, Qt.RightButton)
        tryVerify(() => menu.opened)
        // Where no speech engine or voice is installed the item says so.
        const speechReason = screen.viewModel.speechUnavailableReason()
        compare(findChild(screen, "speakItem").text, speechReason === "" ? "Speak" : "Speak (not available)")
        verify(findChild(screen, "speakItem").visible)
        compare(findChild(screen, "suspendCardItem").text, "Suspend Card")
        // An unflagged card has "No Flag" checked.
        verify(findChild(screen, "flagItem_0").marked)
        for (const value of [1, 2, 3, 4]) verify(!findChild(screen, "flagItem_" + value).marked)
        menu.close()
        tryVerify(() => !menu.visible)

        screen.viewModel.flagCurrentCard(3)
        tryCompare(screen.viewModel.currentCard, "flag", 3)
        mouseClick(area, area.width / 2, 20, Qt.RightButton)
        tryVerify(() => menu.opened)
        compare(findChild(screen, "flagItem_3").text, "Green")
        verify(findChild(screen, "flagItem_3").marked)
        for (const value of [1, 2, 4, 0]) verify(!findChild(screen, "flagItem_" + value).marked)
        menu.close()
    }

    function test_theMusicToggleShowsOnlyWhileMusicIsOnAndMutesTheSession() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const screen = createTemporaryObject(screenComponent, test, { deckId: deck })
        tryVerify(() => !screen.viewModel.isLoading, 10000)
        const toggle = findChild(screen, "musicMuteButton")
        verify(!toggle.visible)
        studyFixture.setMusicEnabled(true)
        tryVerify(() => toggle.visible)
        compare(toggle.label, "Mute music")
        mouseClick(toggle)
        verify(screen.viewModel.musicMuted)
        compare(toggle.label, "Unmute music")
        mouseClick(toggle)
        verify(!screen.viewModel.musicMuted)
        compare(toggle.label, "Mute music")
        studyFixture.setMusicEnabled(false)
        tryVerify(() => !toggle.visible)
    }

    // The header's type badge and card timer name what they show.
    function test_theHeaderNamesTheCardTypeAndTheTimeOnTheCard() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        const screen = createTemporaryObject(screenComponent, test, { deckId: deck })
        tryVerify(() => !screen.viewModel.isLoading, 10000)
        const badge = findChild(screen, "typeBadge")
        const kinds = []
        for (let i = 0; i < screen.viewModel.cardCount && kinds.length < 2; ++i) {
            const kind = screen.viewModel.currentCard.cardType
            const expected = kind === "cloze" ? "Card type: cloze" : "Card type: basic"
            compare(badge.Accessible.name, expected, kind)
            if (kinds.indexOf(expected) < 0) kinds.push(expected)
            screen.viewModel.showAnswer()
            const before = screen.viewModel.reviewedCount
            screen.viewModel.rate("good")
            tryVerify(() => screen.viewModel.reviewedCount > before && !screen.viewModel.isSubmitting, 10000)
        }
        const timer = findChild(screen, "cardTimer")
        timer.seconds = 7
        if (timer.text !== "") compare(timer.Accessible.name, "Time on card: 7 seconds")
    }
}

