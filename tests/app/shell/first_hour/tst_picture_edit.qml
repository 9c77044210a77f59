import QtQuick
import QtQuick.Controls
import QtTest

// An imported card with a picture, edited and studied: Insights › Browse,
// the card, "Open in Card Editor", one word added, "Save Changes". The
// editor shows the picture as a picture, the card is stored with it as a
// picture, and the study session shows the picture, not its Markdown. The
// deck then goes as a .travik file to a second new user, who studies the
// edited card with its picture too.
WholeAppWalk {
    name: "PictureEdit"

    function test_edit_an_imported_picture_card_then_study_it_here_and_in_another_home() {
        openFreshWindow()
        passFirstRun()
        firstHour.app.openUrl("file://" + firstHour.fixture("anki/AllDefaultTemplatesAndImageAndMp3.apkg"))
        const report = waitFor("importShareSheet")
        waitFor("reportDoneButton", report)
        click("closeReportButton", report)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        // The import keeps the picture under a name of its own in the media folder.
        const imported = cardHolding("Basic with image").front
        const picture = /!\[image\]\(\/media\/([^)]+\.ico)\)/.exec(imported)
        verify(picture !== null, imported)
        const media = picture[1]

        click("tabButton_insights")
        click("underlineTab_browse")
        mouseClick(waitFor("browserSearchField"))
        type("Basic with image")
        tryVerify(function() { const count = find("browserCount"); return count && count.text.startsWith("1 ") }, slow)
        mouseClick(rowNamedLike("browserRow_"))
        click("openFullEditor")
        const editor = waitFor("cardEditorSheet")
        const front = waitFor("fieldWebView", waitFor("field_front", editor))
        tryVerify(function() { return front.parent.loaded }, slow)
        // The picture itself (the editor adds images of its own around inline nodes).
        pageAnswer(front, "Array.from(document.querySelectorAll('#editor img')).map(i => i.getAttribute('src'))" +
                          ".filter(s => s && s.startsWith('travik-media:')).join(' ') + '|' + document.body.innerText",
                   function(answer) { return answer.startsWith("travik-media:///" + media + "|") && answer.indexOf("![") < 0 },
                   "the editor does not show the picture as a picture")
        typeIntoField("field_front", [], editor)
        keyClick(Qt.Key_End)
        type(" kiwi")
        // The page takes the keys in its own time and then tells the editor.
        const frontField = waitFor("field_front", editor)
        tryVerify(function() { return shownText(frontField.text).indexOf("kiwi") >= 0 }, slow,
                  "the front does not hold what was typed")
        shot("01-editor-with-picture")
        click("cardEditorSave", editor)
        tryVerify(function() { return find("cardEditorSheet") === null }, slow, "the editor stays open after saving")

        const stored = cardHolding("kiwi").front
        verify(stored.indexOf('src="/media/' + media + '"') >= 0, stored)
        verify(stored.indexOf("![") < 0, stored)

        // Studied: every card's question, the edited one with its picture.
        click("tabButton_dashboard")
        click("deckNameButton", waitFor("deckList"))
        studyUntilTheEditedCard(media, "02-studied-picture")

        // The deck as a file (Share Deck › Export), saved where the
        // learner's files are.
        click("tabButton_dashboard")
        click("deckNameButton", waitFor("deckList"))
        waitFor("deckDetailView")
        click("deckActionsButton")
        compare(waitFor("auditDeckItem").Accessible.description, "Sweeps the whole deck for weak cards")
        click("shareDeckItem")
        const share = waitFor("shareDeckSheet")
        click("exportButton", share)
        waitFor("shareFileButton", share)
        const suggested = decodeURIComponent(String(share.viewModel.suggestedSaveFile).replace(/^file:\/\//, ""))
        const file = suggested.slice(0, suggested.lastIndexOf("/")) + "/Edited picture card.travik"
        share.viewModel.saveExportAs("file://" + file)
        compare(waitFor("saveResult", share).text, "Saved to " + file)
        shot("03-edited-deck-saved")
        click("closeShareButton", share)
        closeWindow()

        // A second new user opens the file and studies the edited card: its
        // picture is there, under the name it had, and shown.
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        firstHour.app.openUrl("file://" + file)
        const arrival = waitFor("importShareSheet")
        waitFor("openDeckButton", arrival)
        shot("04-edited-deck-arrived")
        const arrived = cardHolding("kiwi").front
        verify(arrived.indexOf('<img src="/media/' + media + '"') >= 0, arrived)
        verify(arrived.indexOf("![") < 0, arrived)
        verify(firstHour.fileSize(media) > 0, media + " did not arrive")
        click("openDeckButton", arrival)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        waitFor("deckDetailView")
        studyUntilTheEditedCard(media, "05-studied-in-another-home")
        closeWindow()
    }

    // Studies the open deck to the end of the session; the edited card's
    // question shows its picture, not its Markdown.
    function studyUntilTheEditedCard(media, step) {
        click("reviewDeckButton")
        const view = waitFor("reviewSessionView")
        let seen = false
        while (true) {
            tryVerify(function() { return !view.viewModel.isLoading && (view.viewModel.isSessionComplete || view.viewModel.card.cardCount > 0) }, slow)
            if (view.viewModel.isSessionComplete) break
            const index = view.viewModel.card.currentIndex
            const content = waitFor("cardContentView", view)
            tryVerify(function() { return content.questionRenderCount > 0 && view.cardOpacity === 1 }, slow)
            const page = waitFor("cardWebView", waitFor("questionRenderer", content))
            let text = ""
            pageAnswer(page, "document.getElementById('card').innerText", function(answer) { text = answer; return true })
            if (text.indexOf("kiwi") >= 0) {
                seen = true
                verify(text.indexOf("![") < 0, text)
                pageAnswer(page, "Array.from(document.querySelectorAll('#card img')).map(i => i.src).join(' ')",
                           function(answer) { return answer === "travik-media:///" + media },
                           "the studied card does not show its picture")
                shot(step)
            }
            keyClick(Qt.Key_Space)
            tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow)
            keyClick("4")
            tryVerify(function() { return view.viewModel.isSessionComplete || view.viewModel.card.currentIndex !== index }, slow)
        }
        verify(seen, "the edited card was never studied")
        waitFor("sessionSummaryView")
        click("summaryDoneButton")
    }

    function cardHolding(text) {
        for (const card of firstHour.storedCards()) if (card.front.indexOf(text) >= 0) return card
        fail("no stored card holds " + text)
    }
    // The first shown item whose name starts with `prefix`.
    function rowNamedLike(prefix) {
        let row = null
        tryVerify(function() {
            const stack = [window.contentItem]
            while (stack.length > 0 && row === null) {
                const node = stack.shift()
                if (String(node.objectName).startsWith(prefix) && shown(node)) row = node
                for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
                if (node.contentItem) stack.push(node.contentItem)
            }
            return row !== null
        }, slow, "no " + prefix + " shown")
        return row
    }
}
