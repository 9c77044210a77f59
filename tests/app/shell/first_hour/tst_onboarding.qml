import QtQuick
import QtQuick.Controls
import QtTest
import Travik.Mascot

// The first run as a new user meets it, in the real window over the real
// services: the age question, sign-in declined, a subject and a goal, the
// starter deck installed from a local server, the tour by the arrow keys,
// the rating and reminder prompts; a custom subject without a server, still
// toured; a failing install retried; a deck installed offline from the
// application's own copy; the under-13 block across a relaunch; and a
// starter deck installed later from the empty dashboard.
WholeAppWalk {
    id: walk
    name: "Onboarding"

    function cleanup() {
        closeWindow()
        firstHour.serveStarterDecks(false)
    }

    // What one install of the fixture deck stores: its card count.
    property int cardsOfOneInstall: 0

    function stored(key) { return firstHour.storedSetting(key) }
    function answerAdult(prefix) {
        click("ageOption_adult", waitFor("ageGate"))
        if (prefix) shot(prefix + "-age-answered")
        click("ageContinueButton")
        const auth = waitFor("authStep")
        if (prefix) shot(prefix + "-sign-in")
        click("exploreWithoutAccountButton", auth)
    }
    function openWindowAgain() {
        const app = firstHour.relaunch()
        const component = Qt.createComponent("qrc:/travik/shell/Main.qml")
        window = component.createObject(null, { app: app })
        window.width = 1440
        window.height = 900
        tryVerify(function() { return window.visible }, slow)
        firstHour.runStartup()
        tryVerify(function() { return !app.appState.isLoading }, slow, "the database opened")
        window.requestActivate()
        tryVerify(function() { return window.active }, slow)
    }

    // At 800x600, `check` holds once the window has laid out again.
    function holdsAtSmallWindow(check, message) {
        const width = window.width, height = window.height
        window.width = 800
        window.height = 600
        tryVerify(function() { return window.contentItem.width === 800 && window.contentItem.height === 600 }, slow)
        waitForRendering(window.contentItem)
        tryVerify(check, slow, message)
        window.width = width
        window.height = height
    }
    function topOf(item) { return item.mapToItem(null, 0, 0).y }
    function bottomOf(item) { return item.mapToItem(null, 0, item.height).y }
    function leftOf(item) { return item.mapToItem(null, 0, 0).x }
    function rightOf(item) { return item.mapToItem(null, item.width, 0).x }
    // Every subject tile shows above the footer without scrolling.
    function tilesAboveFooter() {
        const other = find("subjectTile_other"), next = find("subjectContinueButton")
        return other !== null && next !== null && bottomOf(other) <= topOf(next) - 16 && rightOf(other) <= window.width
    }
    // Each level's label fits inside its own button, the buttons side by side.
    function levelsFit() {
        const buttons = ["Conversational", "Intermediate", "Fluency"].map(function(name) { return find("proficiency_" + name) })
        for (let i = 0; i < buttons.length; ++i) {
            const b = buttons[i]
            if (b === null || b.contentItem.implicitWidth > b.width - 2 * b.sideSpacing + 0.5) return false
            if (i > 0 && leftOf(b) < rightOf(buttons[i - 1])) return false
        }
        return leftOf(buttons[0]) >= 0 && rightOf(buttons[2]) <= window.width
    }

    function test_1_spanish_starter_deck_tour_rating_and_reminders() {
        firstHour.serveStarterDecks(true)
        openFreshWindow()
        const gate = waitFor("ageGate")
        shot("onb-01-age-question")
        // By keys: Tab reaches the answers, each showing its focus, and
        // Return picks the focused one.
        const adult = waitFor("ageOption_adult", gate)
        for (let i = 0; i < 6 && !adult.activeFocus; ++i) keyClick(Qt.Key_Tab)
        verify(adult.activeFocus, "Tab does not reach the age answers")
        verify(waitFor("focusRing", adult).visible, "the focused answer shows no focus ring")
        keyClick(Qt.Key_Return)
        tryCompare(adult, "variant", "primary")
        shot("onb-01-age-by-keys")
        answerAdult("onb-02")

        const subject = waitFor("subjectStep")
        holdsAtSmallWindow(tilesAboveFooter, "the last subject tile sits under the footer at 800x600")
        shot("onb-04-subject")
        // A tile with the keyboard's focus shows it; Return chooses it.
        const spanish = waitFor("subjectTile_spanish", subject)
        spanish.forceActiveFocus(Qt.TabFocusReason)
        verify(waitFor("focusRing", spanish).visible, "the focused tile shows no focus ring")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return spanish.isSelected }, slow, "Return does not choose the focused tile")
        shot("onb-05-subject-chosen")
        click("subjectContinueButton")

        const goal = waitFor("intentStep")
        compare(waitFor("stepTitle", goal).text, "What's your target proficiency?")
        tryVerify(levelsFit, slow, "a level's label runs past its button")  // once the step has slid in
        holdsAtSmallWindow(levelsFit, "a level's label runs past its button at 800x600")
        click("proficiency_Fluency", goal)
        verify(levelsFit(), "the chosen level's label runs past its button")
        // The footer's buttons, hovered (4 % larger), stay inside the window.
        const skip = waitFor("skipGoalButton", goal)
        mouseMove(skip, skip.width / 2, skip.height / 2)
        tryVerify(function() { return skip.hovered }, slow)
        for (const name of ["skipGoalButton", "getStarterDeckButton"]) {
            const button = find(name, goal)
            const r = button.mapToItem(window.contentItem, 0, 0, button.width, button.height)
            const grown = button.width * 0.02
            verify(r.x - grown >= 0 && r.x + r.width + grown <= window.width,
                   name + " reaches past the window at " + window.width + ": " + (r.x - grown) + " to " + (r.x + r.width + grown))
        }
        shot("onb-06-goal-proficiency")
        click("getStarterDeckButton")

        const success = waitFor("downloadSuccessScreen")
        shot("onb-07-deck-installed")
        const cards = firstHour.storedCards()
        verify(cards.length > 0, "the starter deck brought no cards")
        cardsOfOneInstall = cards.length

        click("downloadContinueButton", success)
        const tour = waitFor("tourView")
        compare(find("tourBackButton"), null)
        for (let page = 1; page <= 11; ++page) {
            waitFor("tourPage_" + ["", "welcome", "demo", "why", "decks", "browser", "trbrain", "stats", "gamification",
                                   "friends", "everywhere", "plan"][page])
            if (page === 2) {
                click("demoShowAnswerButton")
                click("demoRating_good")
                tryVerify(function() { return find("tourBullet") !== null }, slow, "no bullet after trying the demo")
            }
            if (page === 11) {
                compare(waitFor("tourPageTitle").text, "Your Spanish plan is ready")
                compare(waitFor("tourNextButton").text, "Finish")
            }
            shot("onb-08-tour-" + (page < 10 ? "0" : "") + page)
            keyClick(Qt.Key_Right)
        }

        const rating = waitFor("ratingStep")
        shot("onb-09-rating")
        // The stars are Tab stops, each showing the focus ring.
        const star = waitFor("ratingStar_1", rating)
        star.forceActiveFocus(Qt.TabFocusReason)
        for (let n = 1; n <= 5; ++n) {
            const focused = waitFor("ratingStar_" + n, rating)
            tryVerify(function() { return focused.activeFocus }, slow, "star " + n + " is no Tab stop")
            verify(waitFor("focusRing", focused).visible, "star " + n + " shows no focus ring")
            keyClick(Qt.Key_Tab)
        }
        click("ratingStar_2", rating)
        shot("onb-10-rating-low")
        compare(find("sendFeedbackButton"), null)  // no support address configured
        // Without an address to write to, the words promise no note.
        compare(waitFor("stepSubtitle", rating).text, "We'd rather fix it than get the star.")
        const sounds = MascotSounds.requested.length
        click("ratingStar_5", rating)
        compare(MascotSounds.requested.length, sounds + 1)
        compare(MascotSounds.requested[MascotSounds.requested.length - 1], "achievementUnlock")
        tryVerify(function() { return rating.viewModel.storeReviewRequests === 1 }, slow, "no review request after 5 stars")
        // No program here handles the software centre's links: nothing
        // opens, and the words do not speak of one.
        verify(!rating.viewModel.storePageOpened)
        compare(waitFor("stepSubtitle", rating).text, "A word to a friend who studies is what gets Travik in front of other people.")
        shot("onb-11-rating-high")
        click("ratingStartStudyingButton")

        // The reminders step offers the daily reminder's hour.
        const remindersStep = waitFor("remindersStep")
        const hourPicker = waitFor("reminderHourPicker", remindersStep)
        compare(hourPicker.currentIndex, 19)
        compare(remindersStep.viewModel.reminderHour, 19)
        hourPicker.forceActiveFocus()
        keyClick(Qt.Key_Down)
        tryCompare(remindersStep.viewModel, "reminderHour", 20)
        shot("onb-12-reminders")
        click("remindersNotNowButton")

        waitFor("deckList")
        shot("onb-13-dashboard-with-deck")
        compare(stored("travik.onboarding.completed"), true)
        compare(Number(stored("travik.tour.version.seen")), 1)
        compare(stored("travik.onboarding.reminder_priming_seen"), true)
        compare(stored("travik.user.ageBracket"), "adult")
        const profile = JSON.parse(stored("travik.onboarding.profile"))
        compare(profile.subject, { kind: "curated", value: "spanish" })
        compare(profile.intentType, "proficiency")
        compare(profile.intentValue, "Fluency")
        compare(firstHour.starterManifestRequests(), 1)
    }

    function test_2_custom_subject_without_a_server_starts_a_blank_deck() {
        openFreshWindow()
        answerAdult("")
        const subject = waitFor("subjectStep")
        // At 800x600 the field for one's own subject scrolls into view, above the footer.
        window.width = 800
        window.height = 600
        tryVerify(function() { return window.contentItem.width === 800 && window.contentItem.height === 600 }, slow)
        waitForRendering(window.contentItem)
        click("subjectTile_other", subject)
        tryVerify(function() { return focusWithin(find("customSubjectField")) }, slow, "the custom field has no focus")
        waitForRendering(window.contentItem)
        tryVerify(function() {
            const field = find("customSubjectField")
            return field.height > 0 && topOf(field) >= 0 && bottomOf(field) <= topOf(find("subjectContinueButton")) - 16
        }, slow, "the custom field stays under the footer at 800x600")
        window.width = 1440
        window.height = 900
        type("Organic chemistry")
        shot("onb-20-custom-subject")
        click("subjectContinueButton")

        const goal = waitFor("intentStep")
        compare(waitFor("stepTitle", goal).text, "Tell us your goal")
        verify(!waitFor("getStarterDeckButton").enabled)
        click("goalTextArea", goal)
        type("Pass the final")
        compare(waitFor("goalCounter").text, "14 / 280")
        shot("onb-21-free-text-goal")
        click("getStarterDeckButton")

        // The blank deck "Other" promised, named after the subject typed.
        const success = waitFor("downloadSuccessScreen")
        compare(waitFor("downloadSuccessText", success).text, "Your blank deck \u201cOrganic chemistry\u201d is ready.")
        compare(firstHour.deckNames("local"), ["Organic chemistry"])
        shot("onb-22-blank-deck")
        click("downloadContinueButton", success)

        // The tour by keys: Next has the focus and shows it, Return pages.
        const tour = waitFor("tourView")
        const next = waitFor("tourNextButton", tour)
        tryVerify(function() { return next.activeFocus }, slow, "Next has no keyboard focus")
        verify(waitFor("focusRing", next).visible, "the focused Next shows no focus ring")
        keyClick(Qt.Key_Return)
        waitFor("tourPage_demo", tour)
        shot("onb-23-tour-by-keys")
        click("tourSkipButton", tour)
        click("remindersNotNowButton", waitFor("remindersStep"))
        waitFor("dashboardView")
        compare(Number(stored("travik.tour.version.seen")), 1)
        compare(stored("travik.onboarding.reminder_priming_seen"), true)
        const profile = JSON.parse(stored("travik.onboarding.profile"))
        compare(profile.subject, { kind: "other", value: "Organic chemistry" })
        compare(profile.intentType, "free_text")
        compare(profile.intentValue, "Pass the final")
    }

    function test_3_failed_manifest_then_retry_installs_one_deck() {
        firstHour.serveStarterDecks(true, 1)
        openFreshWindow()
        answerAdult("")
        click("subjectTile_mcat", waitFor("subjectStep"))
        click("subjectContinueButton")
        const goal = waitFor("intentStep")
        compare(waitFor("stepTitle", goal).text, "When is your test?")
        // At first the day 30 days ahead is only a suggestion: no date is
        // answered, so there is no pace and no way on but skipping.
        compare(waitFor("dateHintRow", goal).visible, true)
        verify(find("dateHintRow", goal).Accessible.name === "Pick a test date to continue.")
        compare(find("pacingRow", goal), null)
        verify(!find("getStarterDeckButton").enabled)
        compare(goal.viewModel.intentType, "skipped")
        verify(!goal.viewModel.hasIntentValue)
        click("calendarNextMonth", goal)
        click("calendarDay_15", goal)
        tryVerify(function() { return find("pacingRow", goal) !== null }, slow, "a picked day shows no pace")
        compare(find("dateHintRow", goal), null)
        verify(find("getStarterDeckButton").enabled)
        verify(waitFor("pacingText", goal).text.indexOf(" cards/day until your test") > 0)
        shot("onb-30-test-date")
        click("getStarterDeckButton")

        const failure = waitFor("downloadFailureScreen")
        compare(waitFor("downloadFailureTitle", failure).text, "Something went wrong")
        shot("onb-31-install-failed")
        const retry = waitFor("downloadRetryButton", failure)
        settle(retry)
        // The buttons stand centred under the centred heading.
        for (const name of ["downloadRetryButton", "chooseDifferentSubjectButton", "useOfflineButton"]) {
            const button = waitFor(name, failure)
            const middle = button.mapToItem(null, button.width / 2, 0).x
            verify(Math.abs(middle - window.width / 2) < 1, name + " sits off centre, at " + middle)
        }
        mouseDoubleClickSequence(retry)
        waitFor("downloadSuccessScreen")
        wait(500)  // a second install would have started by now
        compare(firstHour.starterManifestRequests(), 2)
        verify(cardsOfOneInstall > 0)
        compare(firstHour.storedCards().length, cardsOfOneInstall)

        click("downloadContinueButton")
        click("tourSkipButton", waitFor("tourView"))
        waitFor("remindersStep")
        compare(find("ratingStep"), null)
        click("turnOnRemindersButton")
        waitFor("deckList")
        compare(JSON.parse(stored("travik.onboarding.profile")).intentType, "test_date")
    }

    // No backend on this computer: the deck comes from the application's own
    // copy, and no request leaves it.
    function test_3b_starter_deck_offline_from_the_application() {
        openFreshWindow()
        answerAdult("")
        click("subjectTile_german", waitFor("subjectStep"))
        click("subjectContinueButton")
        const goal = waitFor("intentStep")
        click("proficiency_Fluency", goal)
        click("getStarterDeckButton")

        const success = waitFor("downloadSuccessScreen")
        shot("onb-35-offline-deck-installed")
        compare(firstHour.storedCards().length, 51)  // the German card list's 51 cards
        compare(firstHour.starterManifestRequests(), 0)
        click("downloadContinueButton", success)
        click("tourSkipButton", waitFor("tourView"))
        click("remindersNotNowButton", waitFor("remindersStep"))
        waitFor("deckList")
        compare(waitFor("deckName").text, "German Starter Deck")
        compare(JSON.parse(stored("travik.onboarding.profile")).subject, { kind: "curated", value: "german" })
        // The shop's shelf knows the deck is installed, without a press.
        const shelf = stored("travik.starterDecks.installedSubjectIds")
        verify(String(shelf).split(",").indexOf("german") >= 0, "the shelf does not know: " + shelf)

        // The tutorial again from Settings: the German deck is there, so the
        // flow says so and goes on to the tour, with no second deck.
        replayTutorial()
        click("subjectTile_german", waitFor("subjectStep"))
        click("subjectContinueButton")
        click("getStarterDeckButton", waitFor("intentStep"))
        const again = waitFor("downloadSuccessScreen")
        compare(waitFor("downloadSuccessText", again).text,
                "German Starter Deck is installed already. Travik uses the deck you have.")
        shot("onb-36-replay-installed-deck")
        click("downloadContinueButton", again)
        click("tourSkipButton", waitFor("tourView"))
        click("remindersNotNowButton", waitFor("remindersStep"))
        tryVerify(function() { return find("onboardingFlow") === null }, slow, "the replayed first run does not end")
        compare(firstHour.storedCards().length, 51)

        // "Other" with the name of a deck made before uses that deck.
        for (let round = 0; round < 2; ++round) {
            replayTutorial()
            click("subjectTile_other", waitFor("subjectStep"))
            tryVerify(function() { return focusWithin(find("customSubjectField")) }, slow)
            type("Piano")
            click("subjectContinueButton")
            click("skipGoalButton", waitFor("intentStep"))
            const made = waitFor("downloadSuccessScreen")
            compare(waitFor("downloadSuccessText", made).text,
                    round === 0 ? "Your blank deck \u201cPiano\u201d is ready."
                                : "Piano is installed already. Travik uses the deck you have.")
            click("downloadContinueButton", made)
            click("tourSkipButton", waitFor("tourView"))
            click("remindersNotNowButton", waitFor("remindersStep"))
            tryVerify(function() { return find("onboardingFlow") === null }, slow, "the replayed first run does not end")
        }
        compare(firstHour.deckNames("local").filter(function(name) { return name === "Piano" }).length, 1)
    }
    // Settings > About > Replay Tutorial, from the dashboard, by keys.
    function replayTutorial() {
        click("tabButton_settings")
        waitFor("settingsScroll")
        let row = find("row:Replay Tutorial")
        if (row === null) {
            const header = waitFor("section:About")
            header.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            row = waitFor("row:Replay Tutorial")
        }
        row.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        waitFor("onboardingFlow")
        const auth = waitFor("authStep")
        click("exploreWithoutAccountButton", auth)
    }

    function test_4_under_13_stays_blocked_across_a_relaunch() {
        openFreshWindow()
        click("ageOption_under13", waitFor("ageGate"))
        waitFor("parentalNotice")
        shot("onb-40-under-13-notice")
        click("ageContinueButton")
        waitFor("coppaBlocked")
        shot("onb-41-blocked")

        closeWindow()
        openWindowAgain()
        // Still blocked after a relaunch; "Go back" asks the question again at once.
        click("coppaGoBackButton", waitFor("coppaBlocked"))
        waitFor("ageGate")
        verify(!waitFor("ageContinueButton").enabled)
        compare(stored("travik.user.ageBracket"), undefined)
    }

    // A learner without decks meets the starter decks on the dashboard.
    function test_5_starter_deck_from_the_dashboard() {
        firstHour.serveStarterDecks(true)
        openFreshWindow()
        passFirstRun(true)
        const panel = waitFor("starterDeckSetup", waitFor("dashboardView"))
        compare(find("dashboardEmpty"), null)
        shot("onb-50-dashboard-starter-panel")
        click("starterSetupTile_spanish", panel)

        const success = waitFor("downloadSuccessScreen", panel)
        compare(waitFor("downloadContinueButton", success).text, "Start studying")
        compare(find("tourView"), null)
        shot("onb-51-dashboard-deck-installed")
        verify(firstHour.storedCards().length > 0, "the starter deck brought no cards")
        click("downloadContinueButton", success)

        waitFor("deckList")
        compare(find("starterDeckSetup"), null)
        compare(waitFor("deckName").text, "Testdeck")  // the served package's deck
        shot("onb-52-dashboard-with-starter-deck")
        const profile = JSON.parse(stored("travik.onboarding.profile"))
        compare(profile.subject, { kind: "curated", value: "spanish" })
        compare(profile.intentType, "skipped")
        compare(firstHour.starterManifestRequests(), 1)
    }

    function test_6_a_failed_download_from_the_dashboard_raises_the_alert() {
        firstHour.serveStarterDecks(true, 1)
        openFreshWindow()
        passFirstRun(true)
        click("starterSetupTile_spanish", waitFor("starterDeckSetup"))

        const alert = waitFor("starterDownloadErrorDialog")
        tryVerify(function() { return alert.isPresented && alert.card !== null }, slow)
        compare(alert.title, "Couldn't download deck")
        verify(alert.message.length > 0)
        shot("onb-60-dashboard-download-failed")
        click("dialogAction_Try again", alert.card)
        tryVerify(function() { return !alert.isPresented }, slow)
        click("starterSetupTile_spanish", waitFor("starterDeckSetup"))
        waitFor("downloadSuccessScreen")
        compare(firstHour.starterManifestRequests(), 2)
    }
}
