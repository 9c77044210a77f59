import QtQuick
import QtQuick.Controls
import QtTest

// A new user without a mouse: from the first start to 20 ratings, then the
// deck's page, its export as a .travik file through the share sheet and the
// save dialog, a second session left by "End session?" › "End session", and
// the file imported on a second new computer. Not one click: Tab, Shift+Tab,
// the arrow keys, Return, Space, Escape and typing only, each stop showing
// where the keyboard is and in view.
WholeAppWalk {
    id: walk
    name: "KeyboardOnly"

    function test_first_start_to_a_shared_deck_by_keys_alone() {
        openFreshWindow()
        const savedFile = firstStartToTwentyRatings()
        closeWindow()
        importOnASecondComputer(savedFile)
    }

    function firstStartToTwentyRatings() {
        // The first run: 18 or older, no account, German (the deck the
        // application carries), fluency, the tour by the arrow keys.
        const gate = waitFor("ageGate")
        pressByKeys("ageOption_adult", gate)
        tryCompare(find("ageOption_adult", gate), "variant", "primary")
        pressByKeys("ageContinueButton", gate)
        pressByKeys("exploreWithoutAccountButton", waitFor("authStep"))
        const subject = waitFor("subjectStep")
        pressByKeys("subjectTile_german", subject)
        tryVerify(function() { return find("subjectTile_german", subject).isSelected }, slow)
        pressByKeys("subjectContinueButton", subject)
        const goal = waitFor("intentStep")
        pressByKeys("proficiency_Fluency", goal)
        pressByKeys("getStarterDeckButton", goal)
        pressByKeys("downloadContinueButton", waitFor("downloadSuccessScreen"))
        const tour = waitFor("tourView")
        while (find("tourView") !== null && find("ratingStep") === null) {
            const page = currentTourPage()
            keyClick(Qt.Key_Right)
            tryVerify(function() { return find("tourView") === null || currentTourPage() !== page }, slow,
                      "the Right arrow does not leave " + page)
        }
        const rating = waitFor("ratingStep")
        pressByKeys("ratingStar_5", rating)
        pressByKeys("ratingStartStudyingButton", rating)
        pressByKeys("remindersNotNowButton", waitFor("remindersStep"))
        waitFor("deckList")
        shot("keys-01-dashboard")

        // 20 ratings: the day's new cards, studied by Space and "4".
        pressByKeys("studyButton", waitFor("deckColumn"))
        studyByKeys(20, "keys-02-study", true)

        // The deck's page from its name, then its share sheet from the
        // actions menu: the sheet holds the keyboard.
        const dashboard = waitFor("dashboardView")
        pressByKeys("deckNameButton", waitFor("deckColumn"))
        const detail = waitFor("deckDetailView")
        const actions = tabTo("deckActionsButton", detail)
        keyClick(Qt.Key_Return)
        waitFor("shareDeckItem")
        for (let i = 0; i < 10 && !focusedNamed("shareDeckItem"); ++i) keyClick(Qt.Key_Down)
        verify(focusedNamed("shareDeckItem"), "the arrow keys do not reach Share Deck")
        keyClick(Qt.Key_Return)
        const share = waitFor("shareDeckSheet")
        tryVerify(function() { return focusWithin(share) }, slow, "the share sheet does not take the keyboard")
        shot("keys-03-share-sheet")

        // Export: the file is made and the save dialog opens with the name
        // field focused; a path typed there and Return save the file.
        pressByKeys("exportButton", share)
        let dialog = null
        tryVerify(function() { dialog = saveDialogShown(); return dialog !== null }, slow, "no save dialog opens")
        const nameField = find("fileNameTextField", dialog)
        tryVerify(function() { return nameField.activeFocus }, slow, "the name field has no focus")
        const folder = find("saveFolderField", dialog).text + "/Keyboard decks"
        verify(firstHour.makeFolder(folder))
        keyClick(Qt.Key_A, Qt.ControlModifier)
        type(folder + "/German")
        shot("keys-04-save-dialog")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return saveDialogShown() === null }, slow, "the save dialog does not close")
        const file = folder + "/German.travik"
        tryCompare(waitFor("saveResult", share), "text", "Saved to " + file, slow)
        verify(firstHour.fileSize(file) > 0, "no file at " + file)
        // The keyboard is back in the sheet, on the button that replaced Export.
        tryVerify(function() { return focusedNamed("shareFileButton", share) !== null }, slow,
                  "the keyboard is not on the share button but on " + describe(window.activeFocusItem))
        shot("keys-05-saved")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return find("shareDeckSheet") === null }, slow, "Escape leaves the share sheet open")
        // The day's celebration waited for the sheet; it has the keyboard, and
        // Return closes it.
        tryVerify(function() { return actions.activeFocus || find("perfectDayOverlay") !== null }, slow,
                  "the actions button does not get the keyboard back")
        const celebration = find("perfectDayOverlay")
        if (celebration) {
            tryVerify(function() { return focusedNamed("perfectDayContinue", celebration) !== null }, slow,
                      "the celebration does not take the keyboard")
            shot("keys-06-celebration")
            keyClick(Qt.Key_Return)
            tryVerify(function() { return find("perfectDayOverlay") === null }, slow, "Return leaves the celebration")
        }
        tryVerify(function() { return actions.activeFocus }, slow, "the actions button does not get the keyboard back")

        // A second session from the deck's page, left by "End session?" ›
        // "End session".
        pressByKeys("reviewDeckButton", detail)
        const session = waitFor("reviewSessionView")
        tryVerify(function() { return !session.viewModel.isLoading && session.viewModel.card.cardCount > 0 }, slow)
        const content = waitFor("cardContentView", session)
        tryVerify(function() { return content.questionRenderCount > 0 && session.cardOpacity === 1 }, slow)
        keyClick(Qt.Key_Space)
        tryVerify(function() { return session.viewModel.card.isAnswerShown }, slow, "space does not reveal")
        keyClick("3")
        tryVerify(function() { return session.viewModel.summary.reviewedCount === 1 && !session.viewModel.isSubmitting },
                  slow)
        keyClick(Qt.Key_Escape)
        const ask = waitFor("overlayDialog")
        compare(ask.title, "End session?")
        // The keyboard starts on "Keep studying"; Tab reaches "End session".
        tryVerify(function() { return focusedNamed("dialogAction_Keep studying", ask) !== null }, slow)
        shot("keys-07-end-session")
        pressByKeys("dialogAction_End session", ask)
        tryVerify(function() { return find("reviewSessionView") === null }, slow, "the session stays")
        waitFor("deckDetailView")
        return file
    }

    // The file on a second new computer: its empty dashboard's import, the
    // file dialog's path typed, the report's button.
    function importOnASecondComputer(file) {
        openFreshWindow()
        const gate = waitFor("ageGate")
        pressByKeys("ageOption_adult", gate)
        pressByKeys("ageContinueButton", gate)
        pressByKeys("setupLaterButton", waitFor("authStep"))
        tryVerify(function() { return find("onboardingFlow") === null }, slow, "the first run does not end")
        const panel = waitFor("starterDeckSetup")
        pressByKeys("starterSetupSkipButton", panel)
        pressByKeys("importAnkiDeckButton", waitFor("dashboardEmpty"))
        chooseInFileDialog(file)
        const sheet = waitFor("importShareSheet")
        tryVerify(function() { return focusWithin(sheet) }, slow, "the import sheet does not take the keyboard")
        pressByKeys("openDeckButton", sheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        waitFor("deckCardList")
        compare(firstHour.deckNames("local").indexOf("German Starter Deck") >= 0, true, firstHour.deckNames("local"))
        shot("keys-08-imported")
        closeWindow()
    }

    function currentTourPage() {
        const names = ["welcome", "demo", "why", "decks", "browser", "trbrain", "stats", "gamification", "friends",
                       "everywhere", "plan"]
        for (const name of names) if (find("tourPage_" + name) !== null) return name
        return ""
    }

    // Types `path` into the open file dialog's path field (Ctrl+L shows
    // it) and accepts it with Return.
    function chooseInFileDialog(path) {
        let dialog = null
        tryVerify(function() { dialog = fileDialogShown(); return dialog !== null }, slow, "no file dialog opens")
        const bar = typed(dialog, "FolderBreadcrumbBar")
        keyClick(Qt.Key_L, Qt.ControlModifier)
        tryVerify(function() { return bar.textField.visible && bar.textField.activeFocus }, slow, "no path field")
        keyClick(Qt.Key_A, Qt.ControlModifier)
        type(path)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return fileDialogShown() === null }, slow, "the file dialog does not take the path")
    }
}
