// The "review" route: it marks a session as under way while it is shown and
// tells the application when it goes.
import QtQuick
import QtTest
import Travik.UI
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

    Component { id: healthComponent; HealthBar { width: 400 } }
    Component { id: gameOverComponent; GameOverView { width: 600; height: 800 } }
    Component { id: comboTagComponent; ComboTag {} }
    Component { id: reactionComponent; ReactionOverlay { width: 600; height: 500 } }
    Component { id: pillComponent; RatingPill {} }
    Component { id: ratingButtonsComponent; RatingButtons { width: 600 } }
    Component { id: progressComponent; ReviewProgressBar { width: 300 } }
    Component { id: summaryComponent; SessionSummaryView { width: 600; height: 800; visible: false } }

    function cleanup() { TravikAccessibility.reduceMotion = false }

    function sameColor(a, b) { return Qt.colorEqual(a, b) }

    // The health row's colour and word by health, the combo badge from a
    // combo of 2 ("FEVER" from 5), and the red pulse below 20 health.
    function test_theHealthBarTellsHealthComboAndDrain_data() {
        return [
            { tag: "60.5", hp: 60.5, combo: 0, word: "", tint: TravikColor.emerald, badge: "", pulse: false },
            { tag: "60", hp: 60, combo: 1, word: "LOW", tint: TravikColor.amber, badge: "", pulse: false },
            { tag: "30", hp: 30, combo: 2, word: "CRITICAL", tint: TravikColor.destructive, badge: "\u00d72", pulse: false },
            { tag: "20", hp: 20, combo: 4, word: "CRITICAL", tint: TravikColor.destructive, badge: "\u00d74", pulse: false },
            { tag: "19.9", hp: 19.9, combo: 7, word: "CRITICAL", tint: TravikColor.destructive, badge: "FEVER \u00d77", pulse: true },
        ]
    }
    function test_theHealthBarTellsHealthComboAndDrain(data) {
        TravikAccessibility.reduceMotion = true
        const bar = createTemporaryObject(healthComponent, test, { hp: data.hp, combo: data.combo, drainPerSecond: 1.5 })
        compare(findChild(bar, "healthPoints").text, Math.floor(data.hp) + " HP")
        compare(findChild(bar, "healthStatus").text, data.word)
        verify(sameColor(findChild(bar, "healthPoints").color, data.tint))
        verify(sameColor(findChild(bar, "healthHeart").color, data.tint))
        compare(findChild(bar, "healthHeart").name, "heart.fill")
        compare(findChild(bar, "drainRate").text, "1.5/s")
        const badge = findChild(bar, "comboBadge")
        compare(badge.visible, data.badge !== "")
        if (data.badge !== "") compare(findChild(badge, "comboBadgeText").text, data.badge)
        compare(findChild(bar, "lowHealthPulse").opacity, data.pulse ? 1 : 0)
        compare(findChild(bar, "feverGlow").opacity, data.combo >= 5 ? 0.7 : 0)
    }

    function test_gameOverShowsTheRunInItsOrder() {
        const over = createTemporaryObject(gameOverComponent, test, {
            score: { cardsSurvived: 7, totalTime: 65.9, accuracyPct: 99.9, score: 877, maxCombo: 4,
                     gemsAwarded: 3, isNewBest: false, personalBest: 1200 } })
        compare(findChild(over, "gameOverSymbol").name, "heart.slash.fill")
        compare(findChild(over, "gameOverTitle").text, "Game Over")
        compare(findChild(over, "scoreLabel").text, "SCORE")
        compare(findChild(over, "scoreText").text, "877")
        compare(findChild(over, "personalBest").text, "Personal best 1200")
        const rows = []
        for (let i = 0; i < 5; ++i) {
            const row = findChild(over, "statRow" + i)
            rows.push(findChild(row, "statLabel").text + " " + findChild(row, "statValue").text)
        }
        compare(rows, ["Cards Survived 7", "Max Combo \u00d74", "Accuracy 99%", "Total Time 1:05", "Gems Earned +3"])
        verify(!findChild(over, "friendsCard").visible)
        over.friends = [{ userId: "a", handle: "ana", bestScore: 2150 }]
        verify(findChild(over, "friendsCard").visible)
    }

    function test_aNewBestCrownsTheRunAndPopsOnce_data() {
        return [{ tag: "motion", reduce: false, scale: 1.08 }, { tag: "reduced motion", reduce: true, scale: 1 }]
    }
    function test_aNewBestCrownsTheRunAndPopsOnce(data) {
        TravikAccessibility.reduceMotion = data.reduce
        const over = createTemporaryObject(gameOverComponent, test, { visible: false })
        over.score = { cardsSurvived: 1, totalTime: 0, accuracyPct: 100, score: 200, maxCombo: 1,
                       gemsAwarded: 1, isNewBest: true, personalBest: 200 }
        over.visible = true
        const crown = findChild(over, "gameOverSymbol")
        compare(crown.name, "crown.fill")
        compare(findChild(over, "gameOverTitle").text, "New Best!")
        compare(findChild(over, "personalBest").text, "Previous best beaten")
        tryCompare(crown, "scale", data.scale, 3000)
    }

    // In a normal session the tag is green, yellow from a combo of 50, and
    // bumps on each change (not with reduced motion).
    function test_theComboTagColoursAndBumps() {
        const tag = createTemporaryObject(comboTagComponent, test, { label: "5 CARDS" })
        tag.pulse = 1
        verify(tag.shown)
        verify(sameColor(findChild(tag, "comboTagText").color, TravikColor.success))
        verify(tag.bump > 1.05)
        tryCompare(tag, "bump", 1, 3000)
        compare(tag.Accessible.name, "5 cards")
        tag.isFever = true
        verify(sameColor(findChild(tag, "comboTagText").color, TravikColor.warning))
        TravikAccessibility.reduceMotion = true
        tag.pulse = 2
        compare(tag.bump, 1)
    }

    // The sticker: 72 points, 20 from the right and 132 from the bottom,
    // gone 0.35 s after the latest reaction (a second one postpones it).
    function test_theReactionStickerLeavesAfterTheLatestReaction() {
        const overlay = createTemporaryObject(reactionComponent, test)
        const sticker = findChild(overlay, "reactionSticker")
        compare(sticker.width, 72)
        compare(overlay.width - sticker.x - sticker.width, 20)
        compare(overlay.height - sticker.y - sticker.height, 132)
        const hide = findChild(overlay, "reactionHide")
        compare(hide.interval, 350)
        overlay.pulse = 2
        verify(overlay.isShowing && overlay.pops)
        overlay.kind = "cheer"
        overlay.pulse = 3
        verify(overlay.isShowing && !overlay.pops)
        verify(hide.running)
        tryVerify(() => !overlay.isShowing, 2000)
        tryCompare(sticker, "visible", false, 2000)
    }

    // How large a button is drawn: its own scale by the pointer's.
    function drawnScale(button) { return button.scale * button.transform[0].xScale }

    // Four tiles 72 high, 14 apart; the pointer grows one to 1.03, the
    // confirmed one is 1.04 with or without it, and with reduced motion
    // none grows.
    function test_theButtonsAreTallTilesThatGrowUnderThePointer_data() {
        return [{ tag: "motion", reduce: false, hovered: 1.03, confirmed: 1.04 },
                { tag: "reduced motion", reduce: true, hovered: 1, confirmed: 1 }]
    }
    function test_theButtonsAreTallTilesThatGrowUnderThePointer(data) {
        TravikAccessibility.reduceMotion = data.reduce
        const buttons = createTemporaryObject(ratingButtonsComponent, test, { x: 50, y: 50, confirmedRating: "easy" })
        const again = findChild(buttons, "rate_again"), hard = findChild(buttons, "rate_hard")
        const easy = findChild(buttons, "rate_easy")
        for (const button of [again, hard, easy]) verify(button.height >= 72, button.objectName + " " + button.height)
        compare(hard.x - (again.x + again.width), 14)
        mouseMove(hard, hard.width / 2, hard.height / 2)
        tryVerify(() => hard.hovered)
        tryVerify(() => Math.abs(drawnScale(hard) - data.hovered) < 0.001, 3000, "hovered: " + drawnScale(hard))
        tryVerify(() => Math.abs(drawnScale(easy) - data.confirmed) < 0.001, 3000, "confirmed: " + drawnScale(easy))
        mouseMove(easy, easy.width / 2, easy.height / 2)
        tryVerify(() => easy.hovered && !hard.hovered)
        tryVerify(() => Math.abs(drawnScale(easy) - data.confirmed) < 0.001, 3000,
                  "confirmed and hovered: " + drawnScale(easy))
        tryVerify(() => Math.abs(drawnScale(hard) - 1) < 0.001, 3000)
    }

    // The chosen rating glows and grows; no button is ever disabled; the
    // pill names the rating in its colour, rises and goes.
    function test_theChosenRatingGlowsAndThePillRisesAndGoes() {
        const buttons = createTemporaryObject(ratingButtonsComponent, test, { confirmedRating: "good" })
        const good = findChild(buttons, "rate_good"), again = findChild(buttons, "rate_again")
        tryCompare(findChild(good, "confirmGlow"), "opacity", 0.45, 2000)
        compare(findChild(again, "confirmGlow").opacity, 0)
        tryCompare(good, "scale", 1.04, 2000)
        verify(good.enabled && again.enabled)

        const pill = createTemporaryObject(pillComponent, test)
        pill.announce("hard")
        compare(findChild(pill, "ratingPillText").text, "Hard")
        verify(sameColor(findChild(pill, "ratingPillText").color, TravikColor.amber))
        tryVerify(() => pill.opacity === 1, 1000)
        tryVerify(() => pill.transform[0].y < -10, 1000)
        tryCompare(pill, "visible", false, 2000)
        pill.announce("skip")
        compare(findChild(pill, "ratingPillText").text, "Skip")
        verify(sameColor(findChild(pill, "ratingPillText").color, TravikColor.accent))
    }

    function test_theProgressBarShowsAPaleStubUntilTheFirstReview() {
        const bar = createTemporaryObject(progressComponent, test, { progress: 0.5, reviewed: 0, total: 4 })
        const stub = findChild(bar, "progressStub")
        verify(stub.visible)
        compare(stub.opacity, 0.35)
        verify(sameColor(stub.color, TravikColor.accent))
        verify(!findChild(bar, "progressFill").visible)
        bar.reviewed = 1
        bar.progress = 0.001
        verify(!stub.visible)
        tryCompare(findChild(bar, "progressFill"), "width", bar.stubWidth, 2000)
    }

    // The summary: confetti behind it, the rows in a cascade (all at once
    // with reduced motion), the gems as a plain number.
    function test_theSummaryCelebratesAndRevealsItsRows_data() {
        return [{ tag: "motion", reduce: false }, { tag: "reduced motion", reduce: true }]
    }
    function test_theSummaryCelebratesAndRevealsItsRows(data) {
        TravikAccessibility.reduceMotion = data.reduce
        const summary = createTemporaryObject(summaryComponent, test, { reviewedCount: 4, gemsEarned: 6, bestRun: 3 })
        summary.visible = true
        compare(findChild(summary, "summaryConfetti").active, true)
        const done = findChild(summary, "summaryDoneButton")
        const title = findChild(summary, "summaryTitle")
        if (data.reduce) {
            compare(title.opacity, 1)
            compare(done.opacity, 1)
        } else {
            compare(title.opacity, 0)
            // The title comes in before the button.
            tryVerify(() => title.opacity === 1, 3000)
            verify(done.opacity < 1)
            tryVerify(() => done.opacity === 1, 3000)
        }
        compare(findChild(findChild(summary, "gemsStat"), "statValue").text, "6")
        compare(title.text, "Session Complete!")
    }

    function test_aSessionIsUnderWayWhileTheScreenIsShown() {
        const deck = studyFixture.importStudyDeck(["anki/AllDefaultTemplatesAndImageAndMp3.apkg"])
        verify(deck !== "", studyFixture.lastError())
        posted.clear()
        const screen = screenComponent.createObject(test, { deckId: deck })
        verify(testServices.appState.isReviewSessionActive)
        tryVerify(() => !screen.viewModel.isLoading, 10000)
        compare(screen.viewModel.card.cardCount, studyFixture.deckCards(deck).length)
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
        // The header's way to the same actions, and its deep focus switch.
        const actions = findChild(screen, "actionsButton")
        compare(actions.systemImage, "ellipsis.circle")
        compare(actions.Accessible.name, "Card actions")
        const deepFocus = findChild(screen, "deepFocusButton")
        const quiet = screen.viewModel.feedback.quietSession
        for (const on of [quiet, !quiet]) {
            screen.viewModel.feedback.quietSession = on
            compare(deepFocus.systemImage, on ? "moon.fill" : "moon")
            compare(deepFocus.Accessible.name, on ? "Deep focus on \u2014 mascot silenced" : "Deep focus off")
        }
        screen.viewModel.feedback.quietSession = quiet
        const area = findChild(screen, "cardTapArea")
        tryVerify(() => area.visible && area.width > 0)
        mouseClick(area, area.width / 2, 20, Qt.RightButton)
        tryVerify(() => menu.opened)
        // Where no speech engine or voice is installed the item says so.
        const speechReason = screen.viewModel.card.speechUnavailableReason()
        compare(findChild(screen, "speakItem").text, speechReason === "" ? "Speak" : "Speak (not available)")
        verify(findChild(screen, "speakItem").visible)
        compare(findChild(screen, "suspendCardItem").text, "Suspend Card")
        // An unflagged card has "No Flag" checked.
        verify(findChild(screen, "flagItem_0").marked)
        for (const value of [1, 2, 3, 4]) verify(!findChild(screen, "flagItem_" + value).marked)
        menu.close()
        tryVerify(() => !menu.visible)

        screen.viewModel.card.flagCurrentCard(3)
        tryCompare(screen.viewModel.card.currentCard, "flag", 3)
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
        verify(screen.viewModel.feedback.musicMuted)
        compare(toggle.label, "Unmute music")
        mouseClick(toggle)
        verify(!screen.viewModel.feedback.musicMuted)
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
        for (let i = 0; i < screen.viewModel.card.cardCount && kinds.length < 2; ++i) {
            const kind = screen.viewModel.card.currentCard.cardType
            const expected = kind === "cloze" ? "Card type: cloze" : "Card type: basic"
            compare(badge.Accessible.name, expected, kind)
            if (kinds.indexOf(expected) < 0) kinds.push(expected)
            screen.viewModel.card.showAnswer()
            const before = screen.viewModel.summary.reviewedCount
            screen.viewModel.rate("good")
            tryVerify(() => screen.viewModel.summary.reviewedCount > before && !screen.viewModel.isSubmitting, 10000)
        }
        const timer = findChild(screen, "cardTimer")
        timer.seconds = 7
        if (timer.text !== "") compare(timer.Accessible.name, "Time on card: 7 seconds")
    }
}

