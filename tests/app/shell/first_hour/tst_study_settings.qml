import QtQuick
import QtQuick.Controls
import QtTest
import Travik.Mascot

// The display switches change the next review session: a new user imports
// a deck, studies once as it comes (a single click on the card does not
// reveal the answer, the session starts loud), then turns on "Click card to
// show answer" and "Start reviews in deep focus" in Settings; the next
// session starts quiet and a single click reveals.
WholeAppWalk {
    id: walk
    name: "StudySettings"

    function importDeck() {
        firstHour.app.openUrl("file://" + firstHour.fixture("anki/templates.apkg"))
        const sheet = waitFor("importShareSheet")
        waitFor("reportDoneButton", sheet)
        click("closeReportButton", sheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
    }
    function startSession() {
        click("tabButton_dashboard")
        waitFor("deckList")
        click("studyNowButton")
        const view = waitFor("reviewSessionView")
        tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount > 0 }, slow)
        const content = waitFor("cardContentView", view)
        tryVerify(function() { return content.questionRenderCount > 0 && view.cardOpacity === 1 }, slow,
                  "the card never shows")
        return view
    }
    function clickCardOnce(view) {
        const area = waitFor("cardTapArea", view)
        mouseClick(area, area.width / 2, area.height / 2)
        wait(Qt.styleHints.mouseDoubleClickInterval + 100)  // not the first half of a double click
    }
    function leaveSession(view) {
        click("closeButton", view)  // nothing rated: it ends without asking
        tryVerify(function() { return find("reviewSessionView") === null }, slow, "the session does not close")
    }
    function openSettingsSection(title) {
        click("tabButton_settings")
        waitFor("settingsScroll")
        const header = waitFor("section:" + title)
        scrollTo(header)
        mouseClick(header)
    }
    function scrollTo(item) {
        const scroller = find("settingsScroll")
        const y = item.mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(y - 40, scroller.contentHeight - scroller.height))
        wait(50)
    }
    function turnOn(name) {
        const toggle = waitFor(name)
        scrollTo(toggle)
        if (!toggle.checked) mouseClick(toggle)
        tryVerify(function() { return toggle.checked }, slow, name + " does not turn on")
    }

    function test_display_switches_change_the_next_session() {
        openFreshWindow()
        passFirstRun()
        importDeck()

        // As it comes: one click leaves the answer hidden; not quiet.
        let view = startSession()
        verify(!view.viewModel.feedback.quietSession, "the session starts quiet without deep focus")
        clickCardOnce(view)
        verify(!view.viewModel.card.isAnswerShown, "one click revealed without tap to reveal")
        shot("study-settings-01-as-it-comes")
        leaveSession(view)

        openSettingsSection("Display")
        turnOn("switch:Click card to show answer")
        turnOn("switch:Start reviews in deep focus")
        // Sound effects off and on again: turning them on plays a sample flip.
        openSettingsSection("Sound & music")
        const effects = waitFor("switch:Sound Effects")
        scrollTo(effects)
        mouseClick(effects)
        tryVerify(function() { return !effects.checked }, slow)
        compare(String(firstHour.storedSetting("travik.audio.sfx.enabled")), "false")
        const before = MascotSounds.requested.length
        mouseClick(effects)
        tryVerify(function() { return effects.checked }, slow)
        compare(MascotSounds.requested.length, before + 1)
        compare(MascotSounds.requested[MascotSounds.requested.length - 1], "cardFlip")
        shot("study-settings-02-switches")
        compare(String(firstHour.storedSetting("travik_tap_to_reveal_enabled")), "true")
        compare(String(firstHour.storedSetting("deepFocusDefault")), "true")

        // The next session: quiet from the start, and one click reveals.
        view = startSession()
        verify(view.viewModel.feedback.quietSession, "deep focus does not reach the next session")
        clickCardOnce(view)
        tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow, "one click does not reveal")
        shot("study-settings-03-next-session")
        closeWindow()
    }
}
