import QtQuick
import QtQuick.Controls
import QtTest

// A deck with pictures and a sound goes from one new user to another: an
// Anki package imported (its report says which cards became one and saves
// its summary image), the deck exported as a .travik file with one click
// and saved by a path typed into the save dialog, into a new empty folder,
// and the file imported on a second fresh computer, where the pictures and
// the sound are there and the cards name them.
WholeAppWalk {
    id: walk
    name: "Sharing"

    function test_sharing() {
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")

        // The package: 8 notes behind 10 Anki cards, two pictures, an icon
        // and a .wav sound.
        firstHour.app.openUrl("file://" + firstHour.fixture("anki/AllDefaultTemplatesAndImageAndMp3.apkg"))
        const importSheet = waitFor("importShareSheet")
        const report = waitFor("importReportView", importSheet)
        compare(waitFor("reportMergedCards", report).text,
                "10 Anki cards became 8: reverse cards and extra cloze numbers are studied as one card")
        verify(find("verifiedMark", report) === null, "a file the learner picked says it was verified")
        // The pills count cards: the 8 made are clean, the note about the
        // merged cards is no card's warning.
        compare(waitFor("cleanCardsPill", report).label, "8 imported clean")
        verify(find("warnedCardsPill", report) === null, "the cards merged count as a card with warnings")
        shot("01-import-report")

        // The summary's save dialog offers the deck's name, ready to save.
        click("shareReportButton", report)
        let dialog = null
        tryVerify(function() { dialog = saveDialogShown(); return dialog !== null }, slow, "no save dialog opens")
        compare(find("fileNameTextField", dialog).text, "AllDefaultTemplatesAndImageAndMp3.png")
        verify(find("saveDialogSaveButton", dialog).enabled, "Save is disabled with a name filled in")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return saveDialogShown() === null }, slow, "the save dialog does not cancel")
        // The summary image is saved and the report says where.
        const summary = firstHour.scratchPath("summary")
        report.saveShareImage("file://" + summary)
        const saved = waitFor("shareImageResult", report)
        compare(saved.text, "Saved the summary image to " + summary + ".png")
        verify(firstHour.fileSize(summary + ".png") > 0)
        shot("02-summary-saved")
        click("closeReportButton", report)
        tryVerify(function() { return find("importShareSheet") === null }, slow)

        // The deck's share sheet: what a code and a file carry, then the file.
        waitFor("deckList")
        click("deckNameButton")
        waitFor("deckDetailView")
        click("deckActionsButton")
        click("shareDeckItem")
        const share = waitFor("shareDeckSheet")
        verify(waitFor("whatGetsSharedText", share).text.indexOf("a share code carries the cards' text only") >= 0)
        // One click on Export: the file is made and the save dialog opens.
        click("exportButton", share)
        tryVerify(function() { dialog = saveDialogShown(); return dialog !== null }, slow, "no save dialog opens")
        // It offers the deck's name, selected; the whole path of a new,
        // empty folder typed over it (no extension) is saved there at once.
        const nameField = find("fileNameTextField", dialog)
        verify(nameField !== null, "the save dialog has no name field")
        compare(nameField.text, "Default.travik")
        tryVerify(function() { return nameField.activeFocus }, slow, "the name field has no focus")
        compare(nameField.selectedText, "Default")
        // The folder shown is the home folder, which outlives this window.
        const home = find("saveFolderField", dialog).text
        verify(home.startsWith("/"), home)
        const folder = home + "/Shared decks/new"
        verify(firstHour.makeFolder(folder))
        nameField.selectAll()
        type(folder + "/Heart deck")
        const save = find("saveDialogSaveButton", dialog)
        verify(save.enabled, "Save is disabled with a path typed")
        shot("03-save-dialog")
        mouseClick(save)
        tryVerify(function() { return saveDialogShown() === null }, slow, "the save dialog does not close")
        const file = folder + "/Heart deck.travik"
        const result = waitFor("saveResult", share)
        compare(result.text, "Saved to " + file)
        verify(firstHour.fileSize(file) > 0, "no file at " + file)
        shot("04-saved")
        click("closeShareButton", share)
        closeWindow()

        // A second new user opens the file: the cards with their pictures and sound.
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        firstHour.app.openUrl("file://" + file)
        const arrival = waitFor("importShareSheet")
        waitFor("openDeckButton", arrival)
        shot("05-file-imported")
        click("openDeckButton", arrival)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        waitFor("deckCardList")
        const cards = firstHour.storedCards()
        compare(cards.length, 8)
        // The media arrive under names of their own; the cards name them.
        const sound = /<audio controls src="\/media\/([^"]+\.wav)"><\/audio>/.exec(storedCard(cards, "Basic front with mp3").front)
        verify(sound !== null, "the card lost its sound")
        verify(firstHour.fileSize(sound[1]) > 0, "the sound did not arrive")
        // Every picture the cards name is there too: the icon and the two pictures.
        let named = []
        for (const card of cards) named = named.concat((card.front + " " + card.back).match(/\/media\/[^)"' ]+\.(png|ico)/g) || [])
        compare(named.length, 3, JSON.stringify(cards))
        for (const picture of named)
            verify(firstHour.fileSize(picture.slice("/media/".length)) > 0, picture + " did not arrive")
        shot("06-shared-deck")
        closeWindow()
    }

    function storedCard(cards, text) {
        for (const card of cards) if (card.front.indexOf(text) >= 0) return card
        fail("no stored card holds " + text + " among " + JSON.stringify(cards))
    }
}
