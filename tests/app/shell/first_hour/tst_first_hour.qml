import QtQuick
import QtQuick.Controls
import QtTest

// A new user's first hour in the real window: from an empty folder to a
// deck of their own, cards typed before and after an import, a study
// session by keys, the browser, and a shared deck arriving in a second
// fresh folder. Each step is done as the user does it: clicks and keys on
// what the window shows.
WholeAppWalk {
    id: walk
    name: "FirstHour"

    // ---- the walk -----------------------------------------------------

    function test_first_hour() {
        openFreshWindow()
        waitFor("ageGate")
        shot("01-first-run-age-question")
        passFirstRun()

        // An empty dashboard offers a first deck.
        waitFor("dashboardEmpty")
        shot("02-empty-dashboard")
        click("createDeckButton", find("dashboardEmpty"))
        const sheet = waitFor("createDeckSheet")
        click("deckNameField", sheet)
        type("Geography")
        shot("03-create-deck")
        click("createDeckButton", sheet)
        tryVerify(function() { return find("createDeckSheet") === null }, slow)
        waitFor("deckList")
        shot("04-first-deck")

        // Cards before any import: a tagged basic card and a cloze card.
        click("deckNameButton")
        waitFor("deckDetailView")
        addCard({ type: "Travik Basic", fields: { Front: ["Capital of ", bold("Peru")], Back: ["Lima"] }, tag: "geo" },
                "05-basic-card")
        addCard({ type: "Travik Cloze", fields: { Text: ["The capital of France is {{c1::Paris}}"] } }, "06-cloze-card")
        const peru = storedCard("Peru")
        verify(peru.front.indexOf("<strong>Peru</strong>") >= 0, peru.front)
        compare(peru.tags, ["geo"])
        verify(storedCard("Paris").cloze, "the cloze text was stored as a basic card")

        // A package that brings its own note types; a cloze card after it.
        goHome()
        const report = importPackage("anki/templates.apkg", "07-import-report")
        click("closeReportButton", report)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        openDeck("Geography")
        // Its cloze type is not named "Cloze".
        addCard({ type: "NestedClozeTest", fields: { "Text Cloze": ["The longest river of Peru is the {{c1::Amazon}}"] } },
                "08-cloze-after-import")
        verify(storedCard("Amazon").cloze, "a cloze type not named Cloze made a basic card")

        // Study the new deck by keys: the focused Review button shows its
        // focus and Return starts the session; space reveals, 4 rates "easy".
        const review = waitFor("reviewDeckButton")
        settle(review)
        review.forceActiveFocus(Qt.TabFocusReason)
        verify(waitFor("focusRing", review).visible, "the focused Review button shows no focus ring")
        shot("09-study-button-focused")
        keyClick(Qt.Key_Return)
        studyByKeys(3, "09-study")

        // The browser from Insights finds the cloze card.
        click("tabButton_insights")
        click("underlineTab_browse")
        const search = waitFor("browserSearchField")
        mouseClick(search)
        type("Paris")
        tryVerify(function() { const count = find("browserCount"); return count && count.text.startsWith("1 ") }, slow,
                  "the browser does not find the cloze card")
        shot("10-browser")

        // Both file dialogs open and cancel.
        click("tabButton_dashboard")
        waitFor("deckList")
        openFileDialogAndCancel("addMenuButton", "menu_importFile", "11-import-dialog")
        openDeck("Geography")
        click("deckActionsButton")
        click("shareDeckItem")
        const share = waitFor("shareDeckSheet")
        const code = waitFor("shareCodeText", share).text
        verify(code.length > 0)
        shot("12-share")
        // One click on Export makes the file and opens the save dialog.
        openSaveDialogAndCancel("exportButton", "13-export-dialog", share)
        waitFor("shareFileButton", share)
        click("closeShareButton", share)
        closeWindow()

        // The code arrives in a second fresh folder with its tags and markup
        // and a schedule of its own.
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        click("addMenuButton")
        click("menu_importCode")
        const importSheet = waitFor("importShareSheet")
        click("shareCodeField", importSheet)
        type(code)
        click("importCodeButton", importSheet)
        shot("14-code-imported")
        click("openDeckButton", importSheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        waitFor("deckCardList")
        shot("15-shared-deck")
        const arrived = firstHour.storedCards()
        compare(arrived.length, 3)
        for (const card of arrived) verify(card.isNew, "a shared card kept the sender's schedule: " + card.front)
        compare(storedCard("Peru").tags, ["geo"])
        verify(storedCard("Peru").front.indexOf("<strong>Peru</strong>") >= 0, storedCard("Peru").front)
        closeWindow()
    }

    // ---- steps --------------------------------------------------------

    // Text typed in bold: Ctrl+B, the text, Ctrl+B.
    function bold(text) { return { bold: text } }
    // Opens the editor from the deck screen, picks the note type, fills the
    // fields and saves.
    function addCard(card, step) {
        click("addCardButton")
        const editor = waitFor("cardEditorSheet")
        clickSegment(waitFor("noteTypePicker", editor), card.type)
        for (const field in card.fields) typeIntoField("field_" + field, card.fields[field], editor)
        if (card.tag) {
            // Tab leaves the last field for the tags.
            keyClick(Qt.Key_Tab)
            tryVerify(function() { return focusWithin(find("tagInput", editor)) }, slow, "Tab does not reach the tags")
            type(card.tag)
            keyClick(Qt.Key_Return)
            waitFor("tagChip_" + card.tag, editor)
        }
        shot(step)
        click("cardEditorSave", editor)
        tryVerify(function() { return find("cardEditorSheet") === null }, slow, "the editor stays open after saving")
    }

    // Opens a deck file with Travik, as the file manager does, and imports
    // it from the sheet that opens.
    function importPackage(fixture, step) {
        firstHour.app.openUrl("file://" + firstHour.fixture(fixture))
        const sheet = waitFor("importShareSheet")
        waitFor("reportDoneButton", sheet)
        shot(step)
        return sheet
    }

    // The stored card whose front holds `text`.
    function storedCard(text) {
        const cards = firstHour.storedCards()
        for (const card of cards) if (card.front.indexOf(text) >= 0) return card
        fail("no stored card holds " + text + " among " + JSON.stringify(cards))
    }

    // Back to the dashboard's root.
    function goHome() {
        click("tabButton_dashboard")
        waitFor("deckList")
    }
    function openDeck(name) {
        goHome()
        tryVerify(function() { return deckNamed(name) !== null }, slow, "no deck " + name)
        mouseClick(deckNamed(name))
        waitFor("deckDetailView")
    }
    function deckNamed(name) {
        const list = find("deckList")
        const stack = [list]
        while (stack.length > 0) {
            const node = stack.shift()
            if (node.objectName === "deckNameButton" && find("deckName", node) && find("deckName", node).text === name)
                return node
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        return null
    }

    // Clicks the segment labelled `label` of a segmented control.
    function clickSegment(control, label) {
        const index = control.segments.indexOf(label)
        verify(index >= 0, label + " is not offered: " + control.segments)
        // A crowded row scrolls sideways: the segment is scrolled to first.
        control.showSegment(index)
        const segment = find("segment" + index, control)
        settle(segment)
        verify(inView(segment), label + " is out of view")
        mouseClick(segment)
        tryCompare(control, "currentIndex", index)
    }
}
