import QtQuick
import QtTest
import Travik.UI
import Travik.Features.CardEditor

// Each field's rendered preview, read back from the card page itself, and
// the Design / Code / Preview tabs of a narrow sheet. The fields are plain
// source areas here; only the previews are web views.
TestCase {
    id: testCase
    name: "CardEditorPreview"
    width: 900
    height: 820
    visible: true
    when: windowShown

    Rectangle {
        id: frame
        anchors.fill: parent
        color: TravikColor.deepNavy
    }

    Component {
        id: sheetComponent
        CardEditorSheet {
            height: 820
            services: testServices
            deckId: "deck-anatomy"
            webEditors: false
            previews: true
        }
    }

    // The overlay's dark panel behind a sheet of its own width.
    Component {
        id: backdropComponent
        Rectangle { height: 820; color: TravikColor.deepNavy }
    }

    function cleanup() { TravikLayout.compactSizeClass = false }

    function openSheet(width) {
        const sheet = createTemporaryObject(sheetComponent, frame, { width: width })
        verify(sheet !== null)
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        return sheet
    }
    function type(sheet, fieldName, text) {
        findChild(findChild(sheet, fieldName), "fieldEditor").text = text
    }
    // The preview's card view, once it has rendered `renders` times.
    function renderedPreview(field, renders) {
        let card = null
        tryVerify(function() {
            card = findChild(field, "previewCard")
            return card !== null && card.renderCount >= renders
        }, 30000, "the preview renders")
        return card
    }
    // What `script` evaluates to in the preview's page.
    function inPage(card, script) {
        let answer = undefined
        card.runJavaScript(script, function(result) { answer = result })
        tryVerify(function() { return answer !== undefined }, 10000, script)
        return answer
    }

    function test_the_preview_shows_what_is_typed_with_the_cards_css() {
        const sheet = openSheet(900)
        const front = findChild(sheet, "field_Front")
        verify(findChild(front, "previewPlaceholder").visible, "nothing typed yet: the placeholder")

        type(sheet, "field_Front", "<p>Which <b>valve</b> closes first?</p>")
        let card = renderedPreview(front, 1)
        compare(inPage(card, "document.getElementById('card').textContent"), "Which valve closes first?")
        compare(inPage(card, "document.querySelector('#card b').textContent"), "valve")

        // A burst of edits renders once, with the last text.
        const pushes = card.pushCount
        for (const text of ["<p>M</p>", "<p>Mi</p>", "<p>Mit</p>", "<p>Mitr</p>", "<p>Mitral</p>"])
            type(sheet, "field_Front", text)
        tryVerify(function() { return card.pushCount === pushes + 1 }, 10000)
        wait(400)  // longer than the pause: no further render follows
        compare(card.pushCount, pushes + 1)
        compare(inPage(card, "document.getElementById('card').textContent"), "Mitral")

        // The card's own CSS applies to the preview as it does in review.
        sheet.viewModel.cardCss = "p { color: rgb(1, 2, 3); }"
        tryVerify(function() {
            return inPage(card, "getComputedStyle(document.querySelector('#card p')).color") === "rgb(1, 2, 3)"
        }, 10000)

        // Each field previews its own text.
        type(sheet, "field_Back", "<p>The mitral valve</p>")
        const back = renderedPreview(findChild(sheet, "field_Back"), 1)
        compare(inPage(back, "document.getElementById('card').textContent"), "The mitral valve")

        type(sheet, "field_Front", "")
        tryVerify(function() { return findChild(front, "previewPlaceholder").visible }, 5000,
                  "an emptied field shows the placeholder again")
    }

    // Card HTML is hostile in the preview as in review: a script in it does
    // not run and the page stays the card page.
    function test_a_hostile_card_stays_inert_in_the_preview() {
        const sheet = openSheet(900)
        const front = findChild(sheet, "field_Front")
        type(sheet, "field_Front", "<p>x</p><img src=\"nowhere.png\" onerror=\"document.title='ran'\">"
                                   + "<script>document.title='ran'</script>"
                                   + "<meta http-equiv=\"refresh\" content=\"0;url=https://example.com/\">")
        const card = renderedPreview(front, 1)
        wait(300)
        verify(inPage(card, "document.title") !== "ran")
        compare(card.url.toString(), "travik-card://card/card-template.html")
    }

    // Below 600 points of fields (or in a compact window) each field shows
    // Design, Code or Preview in tabs; wider, the editor and the preview
    // stand side by side under a Design / Code switch.
    function test_tabs_switch_at_the_compact_width_data() {
        return [
            { tag: "wide sheet", width: 900, compactWindow: false, compact: false },
            { tag: "652 of fields", width: 700, compactWindow: false, compact: false },
            { tag: "572 of fields", width: 620, compactWindow: false, compact: true },
            { tag: "compact window", width: 900, compactWindow: true, compact: true },
        ]
    }
    function test_tabs_switch_at_the_compact_width(data) {
        TravikLayout.compactSizeClass = data.compactWindow
        const sheet = openSheet(data.width)
        const front = findChild(sheet, "field_Front")
        const editorColumn = findChild(front, "fieldEditorColumn")
        const preview = findChild(front, "fieldPreview")
        compare(findChild(front, "compactTabs").visible, data.compact)
        verify(editorColumn.visible)
        compare(preview.visible, !data.compact, "wide: the preview beside the editor")
        if (!data.compact) {
            verify(preview.x >= editorColumn.x + editorColumn.width, "beside, not below")
            return
        }
        // The tabs choose the one view and never the mode.
        mouseClick(findChild(front, "compactTab_preview"))
        verify(preview.visible)
        verify(!editorColumn.visible)
        compare(front.mode, "design")
        mouseClick(findChild(front, "compactTab_code"))
        verify(editorColumn.visible)
        verify(!preview.visible)
        compare(front.compactTab, "code")
        compare(front.mode, "design")

        // The CSS pane: Code or Preview.
        sheet.viewModel.cardCssExpanded = true
        const paneMode = findChild(sheet, "cssPaneMode")
        verify(paneMode.visible)
        verify(findChild(sheet, "cssEditor").visible)
        verify(!findChild(sheet, "cssPreview").visible)
        paneMode.choose(1)
        verify(findChild(sheet, "cssPreview").visible)
        verify(!findChild(sheet, "cssEditor").visible)
    }

    // Pictures of the sheet with its web editors and previews, wide and
    // narrow (with TRAVIK_SHOTS_DIR set).
    function test_pictures_of_the_previews_data() {
        return [
            { tag: "wide", width: 900, tab: "", file: "sheet-preview-wide.png" },
            { tag: "wide, CSS pane", width: 900, tab: "", css: true, file: "sheet-preview-css-pane.png" },
            { tag: "compact, Design", width: 620, tab: "design", file: "sheet-preview-compact-design.png" },
            { tag: "compact, Preview", width: 620, tab: "preview", file: "sheet-preview-compact-preview.png" },
        ]
    }
    function test_pictures_of_the_previews(data) {
        const dir = testStore.shotsDir()
        if (dir === "") skip("no pictures asked for")
        const backdrop = createTemporaryObject(backdropComponent, frame, { width: data.width })
        const sheet = createTemporaryObject(sheetComponent, backdrop,
                                            { width: data.width, webEditors: true, previews: true })
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        sheet.viewModel.setFieldValue("Front", "<p>Which valve sits between the <b>left atrium</b> and the left ventricle?</p>")
        sheet.viewModel.setFieldValue("Back", "<p>The <i>mitral</i> valve</p><ul><li>two cusps</li><li>closes first</li></ul>")
        sheet.viewModel.cardCss = "p { color: #f4b8c8; font-size: 18px; }"
        sheet.viewModel.cardCssExpanded = true
        if (data.tab !== "") {
            mouseClick(findChild(findChild(sheet, "field_Front"), "compactTab_" + data.tab))
            mouseClick(findChild(findChild(sheet, "field_Back"), "compactTab_" + data.tab))
        }
        wait(4000)
        if (data.css) {
            findChild(sheet, "cardEditorView").ensureVisible(findChild(sheet, "cssPreview"))
            wait(500)
        }
        let done = false
        backdrop.grabToImage(function(result) { result.saveToFile(dir + "/" + data.file); done = true })
        tryVerify(function() { return done }, 5000)
    }
}
