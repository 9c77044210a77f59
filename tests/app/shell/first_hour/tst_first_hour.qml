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

        // Study the new deck by keys: space reveals, 4 rates "easy".
        click("reviewDeckButton")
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
        openFileDialogAndCancel("exportButton", "shareFileButton", "13-export-dialog")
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
    // Types into a field's page as the user does: a click into it, then keys;
    // `parts` are texts and bold() texts.
    function typeIntoField(fieldName, parts, editor) {
        const field = waitFor(fieldName, editor)
        const page = waitFor("fieldWebView", field)
        // The page shows the field's text once loaded: typing starts then.
        tryVerify(function() { return page.parent.loaded }, slow, fieldName + " never loads")
        waitForRendering(page)
        mouseClick(page, 30, 20)
        tryVerify(function() { return focusWithin(page) }, slow, fieldName + " takes no focus")
        for (const part of parts) {
            if (typeof part === "string") {
                type(part)
                continue
            }
            keyClick(Qt.Key_B, Qt.ControlModifier)
            type(part.bold)
            keyClick(Qt.Key_B, Qt.ControlModifier)
        }
    }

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

    // Reveals and rates `count` cards by keys; the answer is hidden until
    // space is pressed.
    function studyByKeys(count, step) {
        const view = waitFor("reviewSessionView")
        for (let i = 0; i < count; ++i) {
            tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.cardCount > 0 }, slow)
            const index = view.viewModel.currentIndex
            verify(!view.viewModel.isAnswerShown, "the answer shows before the reveal")
            const content = waitFor("cardContentView", view)
            tryVerify(function() { return content.questionRenderCount > 0 && view.cardOpacity === 1 }, slow,
                      "the card never shows")
            if (i === 0) shot(step + "-question")
            keyClick(Qt.Key_Space)
            tryVerify(function() { return view.viewModel.isAnswerShown }, slow, "space does not reveal")
            if (i === 0) {
                wait(400)  // the answer slides open
                shot(step + "-answer")
            }
            keyClick("4")
            tryVerify(function() { return view.viewModel.isSessionComplete || view.viewModel.currentIndex !== index },
                      slow, "4 does not rate")
        }
        tryVerify(function() { return view.viewModel.isSessionComplete }, slow)
        waitFor("sessionSummaryView")
        shot(step + "-summary")
        click("summaryDoneButton")
    }

    // Opens a file dialog by its button (after `menu`, when given), then
    // cancels it with Escape.
    function openFileDialogAndCancel(menu, button, step) {
        if (menu) click(menu)
        click(button)
        let dialog = null
        tryVerify(function() { dialog = fileDialogShown(); return dialog !== null }, slow, "no file dialog opens")
        shot(step)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return fileDialogShown() === null }, slow, "the file dialog does not cancel")
    }
    // Qt's own file dialog, while one shows: a pop-up holding its folder bar.
    function fileDialogShown() {
        const popups = window.Overlay.overlay.children
        for (let i = 0; i < popups.length; ++i) {
            if (popups[i].visible && holds(popups[i], "FolderBreadcrumbBar")) return popups[i]
        }
        return null
    }
    function holds(root, typeName) {
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.pop()
            if (String(node).indexOf(typeName) >= 0) return true
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return false
    }

    // Clicks the segment labelled `label` of a segmented control.
    function clickSegment(control, label) {
        const index = control.segments.indexOf(label)
        verify(index >= 0, label + " is not offered: " + control.segments)
        const width = control.width / control.segments.length
        mouseClick(control, width * index + width / 2, control.height / 2)
        tryCompare(control, "currentIndex", index)
    }
}
