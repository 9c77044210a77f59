import QtQuick
import QtTest

// A new learner with an imported deck drafts cards in the tutor tab's
// Generate sub-tab: drops a PDF and a slide deck, generates against the
// local model server (scripted here), edits a draft and sees it rendered,
// deselects another, and adds the rest to the deck. A failing model shows
// the failure panel and keeps the sources; quick add puts one typed card
// straight into the deck. Drafts get free pictures from (the local)
// Wikimedia Commons, by the illustrate pass and from the picker sheet.
WholeAppWalk {
    id: walk
    name: "Generate"

    // Every shown item named `name` under `root`, in tree order.
    function findAll(name, root) {
        const out = []
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.shift()
            if (!node) continue
            if (node.objectName === name && shown(node)) out.push(node)
            const children = node.children || []
            for (let i = 0; i < children.length; ++i) stack.push(children[i])
        }
        return out
    }
    function drop(panel, fixture) {
        panel.uploadUrls(["file://" + firstHour.fixture(fixture)])
    }
    // A note page with one printed sentence, as a 300 dpi scan would show
    // it, saved as a PNG in the walk's folder.
    Component {
        id: notePage
        Rectangle {
            width: 2480
            height: 400
            color: "white"
            Text {
                x: 100
                anchors.verticalCenter: parent.verticalCenter
                font.family: "DejaVu Sans"
                font.pixelSize: 50
                color: "black"
                text: "Mitochondria make most of the energy a cell uses."
            }
        }
    }
    function renderNote(path) {
        const page = notePage.createObject(window.contentItem, { x: -3000 })
        let saved = false
        page.grabToImage(function(result) { saved = result.saveToFile(path) })
        tryVerify(function() { return saved }, slow, "the note was not rendered")
        page.destroy()
    }
    // A picture to serve as a Commons rendition, saved as a PNG.
    Component {
        id: picture
        Rectangle {
            width: 320
            height: 240
            color: "#c8642a"
            Rectangle { x: 40; y: 150; width: 240; height: 60; radius: 30; color: "#f4efe6" }
        }
    }
    function renderPicture(path) {
        const item = picture.createObject(window.contentItem, { x: -3000 })
        let saved = false
        item.grabToImage(function(result) { saved = result.saveToFile(path) })
        tryVerify(function() { return saved }, slow, "the picture was not rendered")
        item.destroy()
    }
    // A Commons search answer: one freely licensed page per title, its
    // rendition on the media server.
    function commonsAnswer(media, titles) {
        return JSON.stringify({ query: { pages: titles.map(function(title, i) {
            return { index: i + 1, title: "File:" + title.replace(/ /g, "_") + ".png",
                     imageinfo: [{ mime: "image/png", thumburl: media + "/thumb/" + (i + 1) + ".png?w=960",
                                   descriptionurl: "https://commons.wikimedia.org/wiki/File:" + (i + 1) + ".png",
                                   width: 1280, height: 960,
                                   extmetadata: { License: { value: "cc-by-sa-4.0" },
                                                  LicenseShortName: { value: "CC BY-SA 4.0" },
                                                  Artist: { value: "<a href='https://x'>Jane &amp; Doe</a>" } } }] }
        }) } })
    }
    // The window at both sizes with `item` scrolled into view in each.
    function shotShowing(item, step) {
        const width = window.width, height = window.height
        for (const size of [[width, height], [800, 600]]) {
            window.width = size[0]
            window.height = size[1]
            waitForRendering(window.contentItem)
            walk.bringIntoView(item)
            walk.picture(step)
        }
        window.width = width
        window.height = height
        waitForRendering(window.contentItem)
    }
    function draftsReply(cards) {
        return JSON.stringify({ cards: cards })
    }

    function test_drafting_cards_from_documents() {
        openFreshWindow()
        passFirstRun()
        // One local server answers the model and the Wikipedia API.
        const server = firstHour.startModelServer("generate-model")
        firstHour.storeSetting("travik.websources.wikipediaApi", server + "/w/api.php")
        compare(firstHour.importFixture("anki/ankihub-small.apkg"), "")
        const cardsBefore = firstHour.storedCards().length

        click("tabButton_trbrain")
        const tab = waitFor("trBrainScreen")
        const bar = waitFor("trBrainTabBar", tab)
        click("underlineTab_generate", bar)
        const screen = waitFor("generateScreen", tab)
        waitFor("generateHero", screen)
        const picker = waitFor("targetDeckPicker", screen)
        tryVerify(function() { return screen.viewModel.selectedDeckId !== "" }, slow)
        const deckName = screen.viewModel.availableDecks[0].name
        // Without a source the button is dimmed and says why in words.
        const generate = find("generateButton", screen)
        verify(!generate.enabled)
        const reason = find("generateButtonReason", screen)
        verify(reason !== null && reason.visible)
        compare(reason.text, "Add a source first")
        shot("generate-hero")
        shotShowing(reason, "generate-no-source")

        // Two sources dropped on the panel, newest first in the list.
        const panel = waitFor("documentUploadPanel", screen)
        drop(panel, "docs/simple1.pdf")
        tryVerify(function() { return screen.viewModel.sources.documentCount === 1 }, slow)
        verify(generate.enabled)
        verify(!reason.visible)
        drop(panel, "docs/test_slides.pptx")
        tryVerify(function() { return screen.viewModel.sources.documentCount === 2 }, slow)
        compare(screen.viewModel.sources.documents[0].filename, "test_slides.pptx")
        compare(screen.viewModel.sources.documents[1].fileType, "pdf")
        compare(find("generateHero", screen), null)
        waitFor("batchGenerateButton", screen)
        compare(findAll("documentRow", screen).length, 2)
        // Each row says its size in kilobytes and up, and names what its
        // delete button removes.
        const slidesRow = findAll("documentRow", screen)[0]
        verify(/^[0-9.]+ (KB|MB) \u00b7 /.test(find("documentDetail", slidesRow).text), find("documentDetail", slidesRow).text)
        compare(find("deleteDocumentButton", slidesRow).Accessible.name, "Delete test_slides.pptx")
        shotShowing(find("documentList", screen), "generate-sources")

        // Generate drafts from the newest source; the steps show while the
        // model answers.
        firstHour.queueModelAnswer(draftsReply([
            { front: "What is on the first slide?", back: "A title", card_type: "basic" },
            { front: "Which slide lists <b>items</b>?", back: "The second<img src=x onerror=alert(1)>", card_type: "basic" },
            { front: "Slides are made with {{c1::PowerPoint}}", back: "", card_type: "cloze" }
        ]), 4000)
        click("generateButton", screen)
        const progress = waitFor("generationProgress", screen)
        // The thinking mascot over the steps; no status line of its own.
        compare(find("generationMascot", progress).mood, "thinking")
        compare(findChild(progress, "generationStatusText"), null)
        wait(200)
        shot("generate-progress")
        const staging = waitFor("stagingArea", screen)
        compare(screen.viewModel.jobs.generationState, "complete")
        compare(screen.viewModel.staging.pendingCount, 3)
        compare(find("stagedSelectionText", staging).text, "3 of 3 cards selected")
        const awaiting = waitFor("documentPendingBadge", screen)
        shotShowing(awaiting, "generate-sources-awaiting")
        // The slide text reached the model only inside the data markers.
        const requests = firstHour.modelRequests().filter(r => r.target === "/api/chat")
        compare(requests.length, 1)
        const body = JSON.parse(requests[0].body)
        const prompt = body.messages.map(m => m.content).join("\n")
        const marker = /<<DATA_([0-9a-zA-Z_]+)>>/.exec(prompt)
        verify(marker !== null, "no data block in the prompt")
        const open = marker.index
        const close = prompt.indexOf("<</DATA_" + marker[1] + ">>")
        verify(close > open, "the data block is not closed")
        const first = prompt.indexOf("Group test text"), last = prompt.lastIndexOf("Group test text")
        verify(first > open && last < close, "the slide text sits outside the data block")
        // Model text shows as plain text, cleaned of its script hooks.
        const rows = findAll("stagedCardRow", staging)
        compare(rows.length, 3)
        verify(find("stagedBack", rows[1]).text.indexOf("onerror") < 0)
        shot("generate-staging")

        // Edit the first draft: its rendered preview shows beside the text.
        screen.reveal(rows[0])
        click("stagedEditButton", rows[0])
        const frontEdit = waitFor("stagedFrontEdit", rows[0])
        frontEdit.selectAll()
        frontEdit.forceActiveFocus()
        type("What does the first slide show?")
        const preview = waitFor("stagedFrontPreview", rows[0])
        tryVerify(function() { return preview.item && preview.item.renderCount > 0 }, slow, "the preview never rendered")
        screen.reveal(preview)
        shot("generate-edit-preview")
        screen.reveal(find("stagedEditDone", rows[0]))
        click("stagedEditDone", rows[0])
        tryVerify(function() { return screen.viewModel.staging.pendingCards[0].front === "What does the first slide show?" }, slow)

        // Deselect the third and add the other two.
        const third = findAll("stagedCardRow", staging)[2]
        screen.reveal(third)
        click("stagedSelectButton", third)
        tryVerify(function() { return screen.viewModel.staging.selectedPendingCount === 2 }, slow)
        compare(find("approveButton", staging).text, "Add 2 Cards")
        screen.reveal(find("approveButton", staging))
        click("approveButton", staging)
        const banner = waitFor("generateSuccessBanner", screen)
        compare(find("generateSuccessText", banner).text, "Added 2 cards to " + deckName)
        compare(find("generateSuccessMascot", banner).mood, "celebrating")
        compare(screen.viewModel.staging.pendingCount, 0)
        compare(screen.viewModel.jobs.generationState, "idle")
        shot("generate-approved")
        const cards = firstHour.storedCards()
        compare(cards.length, cardsBefore + 2)
        const added = cards.filter(c => c.front === "What does the first slide show?" || c.front.indexOf("items") >= 0)
        compare(added.length, 2)
        verify(added.every(c => c.deck === deckName && c.isNew))
        verify(added.every(c => c.back.indexOf("onerror") < 0))
        verify(!cards.some(c => c.front.indexOf("PowerPoint") >= 0))
        // The banner goes by itself.
        tryVerify(function() { return find("generateSuccessBanner", screen) === null }, 10000)

        // A source removed from the list: the slides go, the PDF stays.
        screen.reveal(find("deleteDocumentButton", screen))
        click("deleteDocumentButton", screen)
        tryVerify(function() { return screen.viewModel.sources.documentCount === 1 }, slow)
        compare(screen.viewModel.sources.documents[0].fileType, "pdf")

        // The model fails (the server answers 500 when nothing is queued):
        // the failure panel says the server answered with an error, the
        // source kept.
        screen.reveal(find("generateButton", screen))
        click("generateButton", screen)
        waitFor("generationErrorPanel", screen)
        compare(find("generationErrorText", screen).text,
                "The AI server answered with an error (500). Try again in a moment.")
        compare(screen.viewModel.sources.documentCount, 1)
        shot("generate-error")

        // An answer that is no card list says so, with "Try Again" at hand.
        firstHour.queueModelAnswer('{"cards":[{"front":"What is ATP?","back":"Ener', 0)
        click("generationRetryButton", screen)
        tryVerify(function() {
            const text = find("generationErrorText", screen)
            return text !== null && text.text === "The model's answer could not be read as cards. Try again, or choose another model."
        }, slow, "the unreadable answer was not said")
        compare(screen.viewModel.staging.pendingCount, 0)
        waitFor("generationRetryButton", screen)
        shot("generate-unreadable-answer")

        // Quick add: one card typed straight into the deck, without the
        // spaces typed around its sides.
        screen.reveal(find("quickAddToggle", screen))
        click("quickAddToggle", screen)
        click("quickAddFront", screen)
        type("  Capital of Peru ")
        click("quickAddBack", screen)
        type(" Lima  ")
        screen.reveal(find("quickAddButton", screen))
        click("quickAddButton", screen)
        const quick = waitFor("generateSuccessBanner", screen)
        compare(find("generateSuccessText", quick).text, "Added to " + deckName)
        verify(firstHour.storedCards().some(c => c.front === "Capital of Peru" && c.back === "Lima"))

        // A photo of a note: its sentence becomes a text document.
        const notePath = firstHour.scratchPath("note.png")
        renderNote(notePath)
        const before = screen.viewModel.sources.documentCount
        panel.uploadUrls(["file://" + notePath])
        tryVerify(function() { return screen.viewModel.sources.documentCount === before + 1 }, 120000, "the photo was not read")
        compare(screen.viewModel.sources.documents[0].filename, "note (photo).txt")
        compare(screen.viewModel.sources.documents[0].fileType, "txt")
        screen.viewModel.sources.deleteDocument(screen.viewModel.sources.documents[0].id)
        tryVerify(function() { return screen.viewModel.sources.documentCount === before }, slow)

        // A typed topic: looked up on (the local) Wikipedia, stored as a
        // source, and drafted from at once.
        const article = "The red fox is the largest of the true foxes. ".repeat(8)
        firstHour.queueModelReply(JSON.stringify({ query: { search: [{ title: "Red fox" }] } }))
        firstHour.queueModelReply(JSON.stringify({ query: { pages: [{ title: "Red fox", extract: article + "\n== References ==\nx",
                                                                       canonicalurl: "https://en.wikipedia.org/wiki/Red_fox" }] } }))
        firstHour.queueModelAnswer(draftsReply([
            { front: "Which is the largest true fox?", back: "The red fox", card_type: "basic" }
        ]), 0)
        screen.reveal(find("smartSourceField", screen))
        click("smartSourceField", screen)
        // The field names every source it takes; Shift+Return breaks the
        // line and sends nothing.
        const smart = find("smartSourceField", screen)
        compare(smart.placeholderText, "Paste a link, a YouTube video, or type a topic\u2026")
        const sourcesBefore = screen.viewModel.sources.documentCount
        type("two")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        type("lines")
        compare(smart.text, "two\nlines")
        compare(smart.lineCount, 2)
        compare(screen.viewModel.sources.documentCount, sourcesBefore)
        compare(screen.viewModel.sources.isUploading, false)
        // Tab types nothing: it moves on to the field's button, and
        // Shift+Tab comes back.
        const smartButton = findChild(screen, "smartSourceButton")  // shown or not
        tryVerify(function() { return smartButton.visible })
        keyClick(Qt.Key_Tab)
        compare(smart.text, "two\nlines")
        tryVerify(function() { return smartButton.activeFocus }, 2000, "Tab did not leave the field for its button")
        shot("generate-smart-field-tabbed")
        keyClick(Qt.Key_Backtab)
        tryVerify(function() { return smart.activeFocus }, 2000, "Shift+Tab did not come back to the field")
        compare(smart.text, "two\nlines")
        smart.clear()
        // Blank text offers no button and Return leaves it as it is.
        type("  ")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        tryCompare(smartButton, "visible", false)
        keyClick(Qt.Key_Return)
        compare(smart.text, "  \n")
        compare(screen.viewModel.sources.isUploading, false)
        smart.clear()
        type("red fox")
        tryVerify(function() { return smartButton.visible && smartButton.opacity === 1 })
        compare(smartButton.systemImage, "arrow.up.circle.fill")
        keyClick(Qt.Key_Return)
        // The field empties as the topic goes, before it is looked up.
        compare(smart.text, "")
        tryVerify(function() { return !smartButton.visible })
        tryVerify(function() { return screen.viewModel.sources.documentCount === 2 }, slow)
        compare(screen.viewModel.sources.documents[0].filename, "Red fox (Wikipedia).txt")
        const topicStaging = waitFor("stagingArea", screen)
        compare(screen.viewModel.staging.pendingCount, 1)
        const searches = firstHour.modelRequests().filter(r => r.target.indexOf("/w/api.php") === 0)
        compare(searches.length, 2)
        verify(searches[0].target.indexOf("srsearch=red%20fox") > 0 || searches[0].target.indexOf("srsearch=red+fox") > 0)
        const lastChat = firstHour.modelRequests().filter(r => r.target === "/api/chat").pop()
        const chatText = JSON.parse(lastChat.body).messages.map(m => m.content).join("\n")
        const block = /<<DATA_([0-9a-zA-Z_]+)>>/.exec(chatText)
        verify(block !== null)
        const foxAt = chatText.indexOf("largest of the true foxes")
        verify(foxAt > block.index && foxAt < chatText.indexOf("<</DATA_" + block[1] + ">>"))
        verify(chatText.indexOf("== References ==") < 0)

        // A pasted link: the (local) page is read, its menus and scripts
        // left out, and stored as a source beside the others.
        const paragraph = "Tides rise and fall twice a day as the Moon pulls on the oceans. "
        firstHour.queueModelPage("<html><head><title>Tides explained</title><script>var tracking = 1;</script></head>"
                                 + "<body><nav><ul><li><a href='/'>Home</a></li></ul></nav><article><p>"
                                 + paragraph.repeat(8) + "</p></article><footer>Cookie settings</footer></body></html>",
                                 "text/html; charset=utf-8")
        // The field keeps the keyboard after the topic's Return.
        const field = find("smartSourceField", screen)
        screen.reveal(field)
        field.forceActiveFocus()
        type(server + "/articles/tides")
        compare(waitFor("smartSourceButton", screen).text, "Add link")  // it fades in with the text
        keyClick(Qt.Key_Return)
        tryVerify(function() { return screen.viewModel.sources.documentCount === 3 }, slow)
        compare(screen.viewModel.sources.documents[0].filename, "Tides explained.txt")
        compare(screen.viewModel.error, "")
        // A page past the size cap: refused with its reason, nothing stored.
        firstHour.queueModelPage("<p>" + "x".repeat(6 * 1024 * 1024) + "</p>", "text/html")
        screen.reveal(field)
        field.forceActiveFocus()
        type(server + "/huge")
        keyClick(Qt.Key_Return)
        const tooLarge = waitFor("generateInlineErrorText", screen)
        compare(tooLarge.text, "That page is too large to read. Try a more specific article.")
        compare(screen.viewModel.sources.documentCount, 3)
        screen.reveal(find("generateInlineError", screen))
        shot("generate-link-error")

        // Discard the drafts: a confirmation first.
        screen.reveal(find("discardAllButton", topicStaging))
        click("discardAllButton", topicStaging)
        const dialog = waitFor("discardDialog")
        shot("generate-discard-dialog")
        compare(dialog.message, "This will remove all 1 generated cards. This cannot be undone.")
        click("dialogAction_Discard all")
        tryVerify(function() { return find("stagingArea", screen) === null }, slow)
        compare(screen.viewModel.staging.pendingCount, 0)

        closeWindow()
    }

    function test_illustrating_drafts_with_free_pictures() {
        openFreshWindow()
        passFirstRun()
        const server = firstHour.startModelServer("generate-model")
        const media = firstHour.startMediaServer()
        firstHour.storeSetting("travik.websources.commonsApi", server + "/w/api.php")
        firstHour.storeSetting("travik.websources.commonsMedia", media)
        compare(firstHour.importFixture("anki/ankihub-small.apkg"), "")
        const cardsBefore = firstHour.storedCards().length
        const picturePath = firstHour.scratchPath("rendition.png")
        renderPicture(picturePath)

        click("tabButton_trbrain")
        const tab = waitFor("trBrainScreen")
        const bar = waitFor("trBrainTabBar", tab)
        click("underlineTab_generate", bar)
        const screen = waitFor("generateScreen", tab)
        tryVerify(function() { return screen.viewModel.selectedDeckId !== "" }, slow)
        const deckName = screen.viewModel.availableDecks[0].name
        drop(waitFor("documentUploadPanel", screen), "docs/simple1.pdf")
        tryVerify(function() { return screen.viewModel.sources.documentCount === 1 }, slow)
        firstHour.queueModelAnswer(draftsReply([
            { front: "Which animal hunts mice under the snow?", back: "The red fox", card_type: "basic" },
            { front: "Where do glaciers form?", back: "High mountains", card_type: "basic" }
        ]), 0)
        click("generateButton", screen)
        const staging = waitFor("stagingArea", screen)
        compare(screen.viewModel.staging.pendingCount, 2)
        compare(find("illustrateDescription", staging).text, "Find a free Wikimedia Commons image for 2 selected cards")

        // The pass: the first draft finds a picture (its download slow
        // enough to be seen), the second finds nothing freely licensed.
        // The summary shows for 3 s only: every message is kept here.
        const messages = []
        screen.viewModel.successChanged.connect(function() { messages.push(screen.viewModel.successMessage) })
        firstHour.queueModelReply(commonsAnswer(media, ["Red fox in snow"]))
        firstHour.queueModelReply(JSON.stringify({ query: { pages: [] } }))
        verify(firstHour.queueMediaFile(picturePath, "image/png", 1, 4000))
        screen.reveal(find("illustrateButton", staging))
        click("illustrateButton", staging)
        const progress = waitFor("illustrateProgressPanel", staging)
        tryVerify(function() { return find("illustrateCurrent", progress).text === "Finding an image for \u201cred fox\u201d" }, slow)
        compare(find("illustratePosition", progress).text, "1 of 2")
        screen.reveal(progress)
        shot("generate-illustrating")
        tryVerify(function() { return !screen.viewModel.pictures.isIllustrating }, slow)
        verify(messages.indexOf("Added 1 image, 1 card has no free image.") >= 0, JSON.stringify(messages))
        compare(find("stagedBack", findAll("stagedCardRow", staging)[0]).text,
                "The red fox Image: Jane & Doe \u00b7 Wikimedia Commons \u00b7 CC BY-SA 4.0")
        const fox = screen.viewModel.staging.pendingCards[0]
        verify(/^The red fox<br><img src="\/media\/[0-9a-f-]{36}\.png" alt="Red fox in snow"><br><small>/.test(fox.back), fox.back)
        verify(fox.back.indexOf("<small>Image: Jane &amp; Doe \u00b7 Wikimedia Commons \u00b7 CC BY-SA 4.0</small>") > 0, fox.back)
        const searches = firstHour.modelRequests().filter(r => r.target.indexOf("/w/api.php") === 0)
        compare(searches.length, 2)
        verify(searches[0].target.indexOf("gsrlimit=8") > 0, searches[0].target)
        // The row shows the saved picture from the media folder.
        compare(find("stagedImageButton", findAll("stagedCardRow", staging)[0]).Accessible.name, "Change image")
        tryVerify(function() {
            const line = find("illustrateDescription", staging)
            return line && line.text === "Find a free Wikimedia Commons image for 1 selected card"
        }, slow)

        // The picker for the second draft: its words searched at once, two
        // candidates, the first chosen.
        firstHour.queueModelReply(commonsAnswer(media, ["Glacier in the Alps", "Mountain glacier"]))
        verify(firstHour.queueMediaFile(picturePath, "image/png", 6, 0))
        const glacierRow = findAll("stagedCardRow", staging)[1]
        screen.reveal(glacierRow)
        click("stagedImageButton", glacierRow)
        const sheet = waitFor("webImagePickerSheet")
        compare(find("imageSearchField", sheet).text, screen.viewModel.pictures.imageSearchWords(screen.viewModel.staging.pendingCards[1].id))
        tryVerify(function() { return findAll("imageCandidateTile", sheet).length === 2 }, slow)
        compare(findAll("imageCandidateTile", sheet)[0].Accessible.name, "Glacier in the Alps, CC BY-SA 4.0, by Jane & Doe")
        wait(500)
        shot("generate-image-picker")
        const asked = firstHour.modelRequests().filter(r => r.target.indexOf("/w/api.php") === 0).pop()
        verify(asked.target.indexOf("gsrlimit=24") > 0, asked.target)
        click("imageCandidateTile", sheet)
        tryVerify(function() { return find("webImagePickerSheet") === null }, slow, "the picker did not close")
        tryVerify(function() { return screen.viewModel.staging.pendingCards[1].back.indexOf('alt="Glacier in the Alps"') > 0 }, slow)
        compare(screen.viewModel.pictures.illustrateDescription, "Every selected card already has an image")
        verify(!find("illustrateButton", staging).enabled)
        shot("generate-illustrated")

        // Approved: the deck holds both cards with their pictures and credits.
        screen.reveal(find("approveButton", staging))
        click("approveButton", staging)
        // The illustrating pass's summary may still be showing, and the
        // approval's message then goes with its time: every message is kept.
        tryVerify(function() { return messages.indexOf("Added 2 cards to " + deckName) >= 0 }, slow,
                  "the approval was not announced")
        const cards = firstHour.storedCards()
        compare(cards.length, cardsBefore + 2)
        // The deck keeps its own safe form of card markup: the picture as a
        // media reference, the credit as text.
        const illustrated = cards.filter(c => /\/media\/[0-9a-f-]{36}\.png/.test(c.back)
                                           && c.back.indexOf("Wikimedia Commons \u00b7 CC BY-SA 4.0") > 0)
        compare(illustrated.length, 2, JSON.stringify(cards.slice(-2)))
        verify(illustrated.every(c => c.deck === deckName))

        closeWindow()
    }
    // A long answer keeps its first 100 cards and says so above the list.
    // The picture archive cannot be reached: the pass's failure says so
    // beside "Illustrate from the web", not at the top of the page.
    function test_a_long_answer_and_an_unreachable_picture_archive() {
        openFreshWindow()
        passFirstRun()
        firstHour.startModelServer("generate-model")
        // Nothing listens on port 1 of this machine.
        firstHour.storeSetting("travik.websources.commonsApi", "http://127.0.0.1:1/w/api.php")
        compare(firstHour.importFixture("anki/ankihub-small.apkg"), "")

        click("tabButton_trbrain")
        const tab = waitFor("trBrainScreen")
        click("underlineTab_generate", waitFor("trBrainTabBar", tab))
        const screen = waitFor("generateScreen", tab)
        tryVerify(function() { return screen.viewModel.selectedDeckId !== "" }, slow)
        drop(waitFor("documentUploadPanel", screen), "docs/simple1.pdf")
        tryVerify(function() { return screen.viewModel.sources.documentCount === 1 }, slow)
        const drafted = []
        for (let i = 1; i <= 150; ++i) drafted.push({ front: "Question " + i + "?", back: "Answer " + i, card_type: "basic" })
        firstHour.queueModelAnswer(draftsReply(drafted), 0)
        click("generateButton", screen)
        const staging = waitFor("stagingArea", screen)
        compare(screen.viewModel.staging.pendingCount, 100)
        tryCompare(find("stagedCardList", staging), "count", 100, slow)
        const note = waitFor("draftNote", staging)
        compare(note.text, "Kept the first 100 of 150 drafted cards.")
        shotShowing(note, "generate-long-answer")

        // An edit open in a row scrolled far out of sight keeps what was typed.
        const list = find("stagedCardList", staging)
        const firstRow = () => findAll("stagedCardRow", list).find(row => row.index === 0) || null
        screen.reveal(firstRow())
        click("stagedEditButton", firstRow())
        const edit = waitFor("stagedFrontEdit", firstRow())
        edit.selectAll()
        edit.forceActiveFocus()
        type("Typed before scrolling away")
        list.positionViewAtEnd()
        tryVerify(() => firstRow() === null, slow, "the first row stays built out of sight")
        list.positionViewAtBeginning()
        tryVerify(() => firstRow() !== null, slow, "the first row was never built again")
        verify(firstRow().editing, "the edit closed while out of sight")
        compare(find("stagedFrontEdit", firstRow()).text, "Typed before scrolling away")
        screen.reveal(find("stagedEditCancel", firstRow()))
        click("stagedEditCancel", firstRow())
        compare(screen.viewModel.staging.pendingCards[0].front, "Question 1?")

        click("illustrateButton", staging)
        const failure = waitFor("illustrateFailure", staging)
        compare(find("illustrateFailureText", failure).text,
                "No images added: 100 couldn't be downloaded. Couldn't reach Wikimedia Commons. Check your connection and try again.")
        compare(find("generateInlineError", screen), null)
        // The failure sits right below the pass's control, once that has faded back in.
        const control = waitFor("illustrateButton", staging)
        const gap = failure.mapToItem(null, 0, 0).y - control.mapToItem(null, 0, control.height).y
        verify(gap >= 0 && gap < 40, "the failure is " + gap + " px from the control")
        shotShowing(failure, "generate-illustrate-unreachable")
        click("illustrateFailureDismiss", failure)
        tryVerify(function() { return find("illustrateFailure", staging) === null }, slow)

        closeWindow()
    }
}
