import QtQuick
import QtQuick.Controls
import QtTest

// An image-occlusion card made in the app travels with its picture: a new
// deck › "Image Occlusion" › a picture › one box, labelled › "Create", then
// Share Deck › "Export .travik File", saved. A second new user opens the
// file; the card arrives with its picture in the media folder and is
// studied with the picture under its mask.
WholeAppWalk {
    name: "OcclusionShare"

    function test_make_an_occlusion_card_share_it_and_study_it_in_another_home() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeck(firstHour.accountUserId(), "Anatomy"))
        click("tabButton_settings")
        click("tabButton_dashboard")
        click("deckNameButton", waitFor("deckList"))
        const deck = waitFor("deckDetailView")
        tryVerify(function() { return deck.viewModel.displayName === "Anatomy" }, slow)

        click("deckActionsButton", deck)
        click("imageOcclusionItem")
        const sheet = waitFor("occlusionEditorSheet")
        const model = sheet.viewModel
        // The file dialog's answer, as the chooser hands it on.
        model.stageImage("file://" + firstHour.fixture("pictures/heart-diagram.png"))
        tryCompare(model, "imageWidth", 400, slow)
        const canvas = waitFor("occlusionCanvas", sheet)
        waitForRendering(sheet)
        const fit = model.fittedImageRect(canvas.width, canvas.height)
        const sx = fit.width / 400, sy = fit.height / 300
        mousePress(canvas, fit.x + 150 * sx, fit.y + 100 * sy)
        mouseMove(canvas, fit.x + 200 * sx, fit.y + 150 * sy)
        mouseMove(canvas, fit.x + 250 * sx, fit.y + 200 * sy)
        mouseRelease(canvas, fit.x + 250 * sx, fit.y + 200 * sy)
        tryCompare(model.regions, "length", 1, slow)
        model.setLabel(model.selectedRegionId, "Heart")
        shot("01-occlusion-box")
        click("createOcclusionCards", sheet)
        tryVerify(function() { return find("occlusionEditorSheet") === null }, slow, "the occlusion editor stays open")

        const made = occlusionCard()
        const media = made.imageSrc.slice("/media/".length)
        verify(firstHour.fileSize(media) > 0, media + " is not in the media folder")

        // Share Deck › Export, saved where the learner's files are.
        click("deckActionsButton", waitFor("deckDetailView"))
        click("shareDeckItem")
        const share = waitFor("shareDeckSheet")
        click("exportButton", share)
        waitFor("shareFileButton", share)
        const suggested = decodeURIComponent(String(share.viewModel.suggestedSaveFile).replace(/^file:\/\//, ""))
        const file = suggested.slice(0, suggested.lastIndexOf("/")) + "/Occlusion deck.travik"
        share.viewModel.saveExportAs("file://" + file)
        compare(waitFor("saveResult", share).text, "Saved to " + file)
        click("closeShareButton", share)
        closeWindow()

        // Another new user opens the file: the card and its picture arrive.
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        firstHour.app.openUrl("file://" + file)
        const arrival = waitFor("importShareSheet")
        waitFor("openDeckButton", arrival)
        const arrived = occlusionCard()
        const arrivedMedia = arrived.imageSrc.slice("/media/".length)
        verify(firstHour.fileSize(arrivedMedia) > 0, arrivedMedia + " did not arrive")
        compare(arrived.regions[0].label, "Heart")
        click("openDeckButton", arrival)
        tryVerify(function() { return find("importShareSheet") === null }, slow)
        waitFor("deckDetailView")

        // Studied: the question shows the picture, drawn, under its mask.
        click("reviewDeckButton")
        const view = waitFor("reviewSessionView")
        tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount > 0 }, slow)
        const content = waitFor("cardContentView", view)
        tryVerify(function() { return content.questionRenderCount > 0 && view.cardOpacity === 1 }, slow)
        const page = waitFor("cardWebView", waitFor("questionRenderer", content))
        pageAnswer(page, "Array.from(document.querySelectorAll('#card .occlusion img'))" +
                         ".map(i => i.getAttribute('src') + ' ' + i.naturalWidth).join(',')",
                   function(answer) { return answer === "travik-media:///" + arrivedMedia + " 400" },
                   "the studied card does not show its picture")
        shot("02-occlusion-studied-elsewhere")
        keyClick(Qt.Key_Space)
        tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow)
        keyClick("4")
        waitFor("sessionSummaryView")
        click("summaryDoneButton")
        closeWindow()
    }

    // The one stored card that is an occlusion, as its document.
    function occlusionCard() {
        let doc = null
        tryVerify(function() {
            for (const card of firstHour.storedCards()) {
                try {
                    const parsed = JSON.parse(card.front)
                    if (parsed && parsed.type === "occlusion") doc = parsed
                } catch (e) {}
            }
            return doc !== null
        }, slow, "no occlusion card is stored")
        verify(String(doc.imageSrc).startsWith("/media/"), doc.imageSrc)
        return doc
    }
}
