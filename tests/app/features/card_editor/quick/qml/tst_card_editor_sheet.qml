import QtQuick
import QtTest
import Travik.UI
import Travik.Features.CardEditor

// The sheet as the deck screen opens it, over the fixture database: cards
// typed into it are read back through the facade as typed.
TestCase {
    id: testCase
    name: "CardEditorSheet"
    width: 900
    height: 820
    visible: true
    when: windowShown

    // The sheet's frame in the application: the overlay's dark panel.
    Rectangle {
        id: frame
        anchors.fill: parent
        color: TravikColor.deepNavy
    }

    Component {
        id: sheetComponent
        CardEditorSheet {
            width: 900
            height: 820
            services: testServices
            webEditors: false
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function openSheet(properties) {
        const sheet = createTemporaryObject(sheetComponent, frame, properties)
        verify(sheet !== null)
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        return sheet
    }
    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }
    function type(sheet, fieldName, text) {
        const editor = findChild(findChild(sheet, fieldName), "fieldEditor")
        verify(editor !== null, fieldName)
        editor.text = text
    }
    function shot(item, file) {
        const dir = testStore.shotsDir()
        if (dir === "") return
        let done = false
        frame.grabToImage(function(result) { result.saveToFile(dir + "/" + file); done = true })
        tryVerify(function() { return done }, 5000)
    }

    function test_1_adds_a_basic_card_with_css_and_tags() {
        const sheet = openSheet({ deckId: "deck-anatomy" })
        compare(findChild(sheet, "cardEditorTitle").text, "New Card")
        const save = findChild(sheet, "cardEditorSave")
        verify(!save.enabled)

        // A field's pin names what it keeps.
        const pin = findChild(sheet, "pin_Front")
        compare(pin.Accessible.name, "Freeze Front")
        mouseClick(pin)
        compare(pin.Accessible.name, "Unfreeze Front")
        compare(findChild(pin, "pinSymbol").name, "pin.fill")
        mouseClick(pin)
        compare(findChild(pin, "pinSymbol").name, "pin")
        verify(!findChild(sheet, "clozeHint").visible)
        type(sheet, "field_Front", "<p>What pumps blood?</p>")
        type(sheet, "field_Back", "<p>The heart</p>")
        verify(save.enabled)
        mouseClick(findChild(sheet, "cardCssToggle"))
        findChild(sheet, "cssEditor").text = "p { color: teal; }"

        const tagField = findChild(sheet, "tagField")
        tagField.forceActiveFocus()
        tagField.text = "BIO"
        tryVerify(function() { return findChild(sheet, "tagSuggestions").visible })
        compare(sheet.viewModel.suggestionsFor("BIO"), ["Biology", "Microbiology"])
        waitForRendering(sheet)
        shot(sheet, "sheet-tag-suggestions.png")
        mouseClick(findChild(sheet, "suggestion_Biology"))
        compare(tagField.text, "")
        tagField.forceActiveFocus()
        tagField.text = "Cardiology"
        keyClick(Qt.Key_Return)
        compare(sheet.viewModel.tags, ["Biology", "Cardiology"])
        waitForRendering(sheet)
        shot(sheet, "sheet-new-basic.png")

        const saved = spy(sheet, "saved")
        const closing = spy(sheet, "closeRequested")
        mouseClick(save)
        tryCompare(saved, "count", 1, 5000)
        compare(closing.count, 1)
        const card = testStore.card(saved.signalArguments[0][0])
        compare(card.front, "<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\np { color: teal; }\n</style>\n"
                + "<!--TRAVIK-CSS-END-->\n<p>What pumps blood?</p>")
        compare(card.back, "<p>The heart</p>")
        compare(card.cardType, "basic")
        compare(card.tags, ["Biology", "Cardiology"])
    }

    function test_2_adds_a_cloze_card_with_its_preview() {
        const sheet = openSheet({ deckId: "deck-anatomy" })
        findChild(sheet, "noteTypePicker").choose(1)
        compare(sheet.viewModel.selectedNoteTypeId, "nt-cloze")
        // A cloze note type: its hint, in italics, over the cards it makes.
        const hint = findChild(sheet, "clozeHint")
        verify(hint.visible)
        compare(hint.text, "Wrap words in {{double braces}} to create cloze deletions")
        verify(hint.font.italic)
        verify(findChild(sheet, "clozePreview").visible)
        verify(!findChild(sheet, "clozeSyntaxHint").visible)
        type(sheet, "field_Text", "The {{c1::aorta}} leaves the {{c2::left ventricle::chamber}}")
        type(sheet, "field_Extra", "Largest artery")
        tryVerify(function() { return findChild(sheet, "clozeCard_2") !== null })
        compare(findChild(findChild(sheet, "clozeCard_1"), "clozeCardText").text,
                "The [...] leaves the left ventricle")
        compare(findChild(findChild(sheet, "clozeCard_2"), "clozeCardText").text, "The aorta leaves the [...]")
        if (testStore.shotsDir() !== "") wait(300)  // the picker's colour change
        shot(sheet, "sheet-cloze-preview.png")

        const saved = spy(sheet, "saved")
        keySequence("Ctrl+S")
        tryCompare(saved, "count", 1, 5000)
        const card = testStore.card(saved.signalArguments[0][0])
        compare(card.cardType, "cloze")
        compare(card.front, "The {{c1::aorta}} leaves the {{c2::left ventricle::chamber}}")
        // The answer shows the text with its clozes revealed, then the extra.
        compare(card.back, "The {{c1::aorta}} leaves the {{c2::left ventricle::chamber}}<hr>Largest artery")
    }

    function test_3_edits_a_card_keeping_what_it_does_not_show() {
        const adding = openSheet({ deckId: "deck-anatomy" })
        type(adding, "field_Front", "<p>Valve</p>")
        type(adding, "field_Back", "<p>Mitral</p>")
        adding.viewModel.cardCss = "b { color: red; }"
        adding.viewModel.addTag("Biology")
        const added = spy(adding, "saved")
        adding.viewModel.save()
        tryCompare(added, "count", 1, 5000)
        const id = added.signalArguments[0][0]
        adding.visible = false

        const sheet = openSheet({ cardId: id })
        compare(findChild(sheet, "cardEditorTitle").text, "Edit Card")
        compare(findChild(sheet, "cardEditorSave").text, "Save Changes")
        compare(findChild(findChild(sheet, "field_front"), "fieldEditor").text, "<p>Valve</p>")
        compare(findChild(findChild(sheet, "field_back"), "fieldEditor").text, "<p>Mitral</p>")
        // Plain Front and Back: their own prompts, and the card's CSS stays
        // editable on an edited card.
        compare(findChild(sheet, "field_front").placeholder, "Question or prompt...")
        compare(findChild(sheet, "field_back").placeholder, "Answer...")
        verify(findChild(sheet, "cardCssPane").visible)
        compare(findChild(sheet, "cssEditor").text, "b { color: red; }")
        verify(findChild(sheet, "cssEditor").visible)
        verify(findChild(sheet, "tagChip_Biology") !== null)
        waitForRendering(sheet)
        shot(sheet, "sheet-edit.png")

        type(sheet, "field_front", "<p>Valve?</p>")
        const chip = findChild(sheet, "tagChip_Biology")
        findChild(sheet, "cardEditorView").ensureVisible(chip)
        waitForRendering(sheet)
        mouseClick(findChild(chip, "removeTag"))
        compare(sheet.viewModel.tags, [])
        const saved = spy(sheet, "saved")
        mouseClick(findChild(sheet, "cardEditorSave"))
        tryCompare(saved, "count", 1, 5000)
        compare(saved.signalArguments[0][0], id)
        const card = testStore.card(id)
        compare(card.front, "<!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\nb { color: red; }\n</style>\n"
                + "<!--TRAVIK-CSS-END-->\n<p>Valve?</p>")
        compare(card.back, "<p>Mitral</p>")
        compare(card.tags, [])
    }

    function test_4_a_failing_save_keeps_the_sheet_open_with_the_content() {
        const sheet = openSheet({ deckId: "no-such-deck" })
        type(sheet, "field_Front", "<p>Lost?</p>")
        const saved = spy(sheet, "saved")
        const closing = spy(sheet, "closeRequested")
        const before = testStore.cardCount("no-such-deck")
        mouseClick(findChild(sheet, "cardEditorSave"))
        tryVerify(function() { return findChild(sheet, "cardEditorError").visible }, 5000)
        verify(findChild(sheet, "cardEditorError").text !== "")
        tryVerify(function() { return !sheet.viewModel.isSaving })
        compare(saved.count, 0)
        compare(closing.count, 0)
        compare(findChild(findChild(sheet, "field_Front"), "fieldEditor").text, "<p>Lost?</p>")
        verify(findChild(sheet, "cardEditorSave").enabled)
        compare(testStore.cardCount("no-such-deck"), before)
        waitForRendering(sheet)
        shot(sheet, "sheet-failed-save.png")
    }

    function drag(item, x0, y0, x1, y1) {
        mousePress(item, x0, y0)
        mouseMove(item, (x0 + x1) / 2, (y0 + y1) / 2)
        mouseMove(item, x1, y1)
        mouseRelease(item, x1, y1)
    }

    function test_5_makes_image_occlusion_cards_and_edits_one() {
        const before = testStore.deckCards("deck-anatomy").length
        const sheet = openSheet({ deckId: "deck-anatomy" })
        mouseClick(findChild(sheet, "chooseOcclusion"))
        tryVerify(function() { return sheet.occlusionModel !== null })
        const model = sheet.occlusionModel
        model.stageImage(testStore.diagram())
        tryCompare(model, "imageWidth", 800, 5000)
        const canvas = findChild(sheet, "occlusionCanvas")
        waitForRendering(sheet)
        // The image is fitted into the canvas; draw over the nucleus and the outer wall.
        const fit = model.fittedImageRect(canvas.width, canvas.height)
        const sx = fit.width / 800, sy = fit.height / 600
        drag(canvas, fit.x + 350 * sx, fit.y + 250 * sy, fit.x + 450 * sx, fit.y + 340 * sy)
        compare(model.regions.length, 1)
        findChild(sheet, "regionLabel").text = ""
        model.setLabel(model.selectedRegionId, "Nucleus")
        drag(canvas, fit.x + 560 * sx, fit.y + 420 * sy, fit.x + 500 * sx, fit.y + 360 * sy)
        compare(model.regions.length, 2)
        compare(findChild(sheet, "createOcclusionCards").text, "Create 2 cards")
        waitForRendering(sheet)
        shot(sheet, "occlusion-editor.png")

        const saved = spy(sheet, "saved")
        mouseClick(findChild(sheet, "createOcclusionCards"))
        tryCompare(saved, "count", 1, 5000)
        const cards = testStore.deckCards("deck-anatomy").slice(before)
        compare(cards.length, 2)
        // saved names the first card made, the one that hides box 1.
        const firstId = saved.signalArguments[0][0]
        verify(firstId !== "", "saved names a card")
        compare(JSON.parse(testStore.card(firstId).front).activeRegion, 0)
        for (let i = 0; i < 2; ++i) {
            const card = testStore.card(cards[i].id)
            compare(card.cardType, "image_occlusion")
            const doc = JSON.parse(card.front)
            compare(doc.activeRegion, i)
            compare(doc.showAnswer, false)
            compare(JSON.parse(card.back).showAnswer, true)
            compare(doc.regions.length, 2)
            compare(doc.regions[0].label, "Nucleus")
            compare(doc.regions[1].label, null)
            verify(/^\/media\/[0-9A-F-]{36}\.png$/.test(doc.imageSrc), doc.imageSrc)
        }

        // Editing the second card opens it in the occlusion editor, never as HTML.
        const edit = openSheet({ cardId: cards[1].id })
        tryVerify(function() { return edit.occlusionModel !== null && edit.occlusionModel.regions.length === 2 })
        verify(!findChild(edit, "field_front").visible)
        edit.occlusionModel.setLabel(edit.occlusionModel.selectedRegionId, "Membrane")
        const editSaved = spy(edit, "saved")
        mouseClick(findChild(edit, "createOcclusionCards"))
        tryCompare(editSaved, "count", 1, 5000)
        compare(editSaved.signalArguments[0][0], cards[1].id)
        const doc = JSON.parse(testStore.card(cards[1].id).front)
        compare(doc.activeRegion, 1)
        compare(doc.regions[1].label, "Membrane")
    }

    // The start view says what the editor does; once a diagram is in, a help
    // line says how to draw; "Replace image" clears the regions and goes back
    // to the start until another image is staged.
    function test_5b_the_occlusion_editor_starts_helps_and_replaces_its_image() {
        const sheet = openSheet({ deckId: "deck-anatomy" })
        mouseClick(findChild(sheet, "chooseOcclusion"))
        tryVerify(function() { return sheet.occlusionModel !== null })
        const model = sheet.occlusionModel
        const start = findChild(sheet, "occlusionStart")
        tryVerify(function() { return start.visible })
        compare(findChild(sheet, "chooseImage").text, "Choose Image")
        verify(findChild(sheet, "occlusionWays").visible)
        verify(!findChild(sheet, "replaceImage").visible)

        model.stageImage(testStore.diagram())
        tryCompare(model, "imageWidth", 800, 5000)
        tryVerify(function() { return !start.visible })
        verify(findChild(sheet, "occlusionHelp").visible)
        compare(findChild(sheet, "regionCount").Accessible.name, "No regions drawn yet")
        verify(!findChild(sheet, "clearRegions").visible)
        model.addRegion(10, 10, 100, 80)
        compare(findChild(sheet, "regionCount").Accessible.name, "1 regions drawn")
        verify(findChild(sheet, "clearRegions").visible)
        compare(findChild(sheet, "deleteRegion").Accessible.name, "Delete selected region")

        const replace = findChild(sheet, "replaceImage")
        compare(replace.Accessible.name, "Replace image")
        mouseClick(replace)
        tryVerify(function() { return start.visible })
        compare(model.regions.length, 0)
        const chooser = findChild(sheet, "occlusionImageChooser")
        chooser.reject()
        verify(start.visible)  // cancelled: still at the start
        model.stageImage(testStore.diagram())
        tryVerify(function() { return !start.visible })
        sheet.closeRequested()
    }

    // Pictures of the sheet with its web field editors, in Design and in Code.
    function test_6_pictures_of_design_and_code_mode() {
        if (testStore.shotsDir() === "") skip("no pictures asked for")
        const sheet = createTemporaryObject(sheetComponent, frame, { deckId: "deck-anatomy", webEditors: true })
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        sheet.viewModel.setFieldValue("Front", "<p>Which valve sits between the <b>left atrium</b> and the left ventricle?</p>")
        sheet.viewModel.setFieldValue("Back", "<p>The <i>mitral</i> valve</p><ul><li>two cusps</li></ul>")
        sheet.viewModel.cardCss = "p { font-size: 18px; }"
        sheet.viewModel.cardCssExpanded = true
        wait(4000)
        shot(sheet, "sheet-design-mode.png")
        const toggle = findChild(findChild(sheet, "field_Front"), "modeToggle")
        toggle.choose(1)
        findChild(findChild(sheet, "field_Back"), "modeToggle").choose(1)
        wait(4000)
        shot(sheet, "sheet-code-mode.png")
    }

    function webField(sheet, name) {
        const field = findChild(sheet, name)
        const loader = findChild(field, "fieldWebEditor")
        tryVerify(function() { return loader.item !== null && loader.item.loaded }, 30000)
        return field
    }

    // Leaving Code: HTML the rich-text editor keeps is taken over in its own
    // form with a notice; HTML it would lose keeps the field in Code with
    // the code, and discarding restores the text from before.
    function test_7_leaving_code_checks_the_rich_text_editor_keeps_the_html() {
        const sheet = createTemporaryObject(sheetComponent, frame, { deckId: "deck-anatomy", webEditors: true })
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        sheet.viewModel.setFieldValue("Front", "<p>before</p>")
        let field = webField(sheet, "field_Front")
        field.mode = "code"
        field = webField(sheet, "field_Front")
        sheet.viewModel.setFieldValue("Front", "<p>a<br/>b</p>")
        field.mode = "design"
        tryVerify(function() { return sheet.viewModel.fieldValues["Front"] === "<p>a<br>b</p>" }, 30000)
        verify(findChild(sheet, "normalizedNotice").visible)

        field.mode = "code"
        webField(sheet, "field_Front")
        sheet.viewModel.setFieldValue("Front", "<table><tr><td>x</td></tr></table>")
        field.mode = "design"
        tryVerify(function() { return findChild(sheet, "roundTripDialog").isPresented }, 30000)
        compare(field.mode, "code")
        compare(sheet.viewModel.fieldValues["Front"], "<table><tr><td>x</td></tr></table>")
        const dialog = findChild(sheet, "roundTripDialog")
        dialog.actions[0].action()
        compare(field.mode, "design")
        compare(sheet.viewModel.fieldValues["Front"], "<p>a<br>b</p>")
    }

    // Tab in a field's page hands the keyboard to the next field and on to
    // the tags; Shift+Tab walks back. What is typed next lands there.
    function test_tab_moves_between_the_fields_and_on_to_the_tags_data() {
        return [
            { tag: "design", mode: "design", typed: "<p>x</p>" },
            { tag: "code", mode: "code", typed: "x" },
        ]
    }
    function test_tab_moves_between_the_fields_and_on_to_the_tags(data) {
        const sheet = createTemporaryObject(sheetComponent, frame, { deckId: "deck-anatomy", webEditors: true })
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        for (const name of ["field_Front", "field_Back"]) webField(sheet, name).mode = data.mode
        const front = webField(sheet, "field_Front"), back = webField(sheet, "field_Back")
        const frontView = findChild(front, "fieldWebView"), backView = findChild(back, "fieldWebView")
        const tagField = findChild(sheet, "tagField")

        // A click into the Front page, in effect.
        frontView.forceActiveFocus()
        let focused = false
        frontView.runJavaScript("document.querySelector('.ProseMirror, .cm-content').focus(); true",
                                function() { focused = true })
        tryVerify(function() { return focused && frontView.activeFocus }, 10000)
        const leftFront = spy(front, "tabbedOut")
        keyClick(Qt.Key_Tab)
        tryVerify(function() { return backView.activeFocus }, 10000,
                  "Tab left the Front page " + leftFront.count + " times; the keyboard is on "
                  + frontView.Window.window.activeFocusItem + " (Front's page: " + frontView.activeFocus + ")")
        keyClick("x")
        tryVerify(function() { return sheet.viewModel.fieldValues["Back"] === data.typed }, 10000,
                  "Back holds " + JSON.stringify(sheet.viewModel.fieldValues))
        compare(sheet.viewModel.fieldValues["Front"] || "", "")

        keyClick(Qt.Key_Tab)
        tryVerify(function() { return tagField.activeFocus }, 10000)
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        tryVerify(function() { return backView.activeFocus }, 10000)
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        tryVerify(function() { return frontView.activeFocus }, 10000)
        keyClick("y")
        tryVerify(function() { return (sheet.viewModel.fieldValues["Front"] || "") !== "" }, 10000)
        compare(sheet.viewModel.fieldValues["Back"], data.typed)
    }

    // Auto-detect through the whole route: the sheet's button, the editor
    // model's worker, the facade and the local model server stand-in. Its
    // boxes come after the one drawn by hand, cut to the image.
    function test_8_auto_detect_adds_the_proposed_regions() {
        const sheet = openSheet({ deckId: "deck-anatomy" })
        mouseClick(findChild(sheet, "chooseOcclusion"))
        tryVerify(function() { return sheet.occlusionModel !== null })
        const model = sheet.occlusionModel
        model.stageImage(testStore.diagram())
        tryCompare(model, "imageWidth", 800, 5000)
        model.addRegion(160, 470, 120, 60, "Tail")
        const asked = testStore.modelRequests()
        testStore.answerRegions('Here are the boxes: [{"x":350,"y":250,"width":100,"height":90,"label":"Nucleus"},'
                                + '{"x":560,"y":160,"width":300,"height":80,"label":"Flagellum"}]', 1500)
        const detect = findChild(sheet, "autoDetect")
        mouseClick(detect)
        tryVerify(function() { return model.isDetecting })
        compare(detect.text, "Detecting…")
        verify(findChild(sheet, "autoDetectProgress").visible)
        waitForRendering(sheet)
        shot(sheet, "occlusion-detecting.png")
        tryVerify(function() { return !model.isDetecting }, 30000)
        compare(testStore.modelRequests(), asked + 1)
        compare(model.regions.length, 3)
        compare(model.regions.map(function(r) { return r.label }), ["Tail", "Nucleus", "Flagellum"])
        compare(model.regions[2].x, 560)
        compare(model.regions[2].width, 240)  // cut at the image's right edge, 800
        compare(model.selectedRegionId, model.regions[2].id)
        compare(model.notice, "")
        compare(findChild(sheet, "createOcclusionCards").text, "Create 3 cards")
        waitForRendering(sheet)
        shot(sheet, "occlusion-proposed.png")

        // An answer with nothing usable leaves a notice; the boxes stay.
        testStore.answerRegions("I cannot find any labels.")
        mouseClick(detect)
        tryVerify(function() { return findChild(sheet, "autoDetectNotice").visible }, 30000)
        compare(findChild(sheet, "autoDetectNotice").text, "No regions detected — draw them manually.")
        compare(model.regions.length, 3)
        waitForRendering(sheet)
        shot(sheet, "occlusion-no-regions-notice.png")
    }

    // The text-colour palette over the rich-text field (a picture only).
    function test_9_picture_of_the_text_colour_palette() {
        if (testStore.shotsDir() === "") skip("no pictures asked for")
        const sheet = createTemporaryObject(sheetComponent, frame, { deckId: "deck-anatomy", webEditors: true })
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        sheet.viewModel.setFieldValue("Front", "<p>The <span style=\"color: rgb(248, 113, 113);\">mitral</span> valve</p>")
        const field = webField(sheet, "field_Front")
        const button = findChild(field, "textColorButton")
        mouseClick(button)
        tryVerify(function() { return findChild(field, "textColorPalette").opened })
        wait(1500)
        grabImage(frame).save(testStore.shotsDir() + "/text-colour-palette.png")
    }
}
