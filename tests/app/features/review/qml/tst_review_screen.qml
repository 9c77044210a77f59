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
}
