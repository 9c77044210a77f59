import QtQuick
import QtTest
import Travik.UI
import Travik.Features.CardEditor

// The two field pages in a real web engine: content in, edits out, and a
// page that refuses to go anywhere else.
TestCase {
    id: testCase
    name: "WebFieldEditor"
    width: 700
    height: 300
    visible: true
    when: windowShown

    Rectangle { id: frame; anchors.fill: parent; color: TravikColor.deepNavy }

    Component {
        id: editorComponent
        WebFieldEditor { width: 660; x: 20; y: 20 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function open(properties) {
        const editor = createTemporaryObject(editorComponent, frame, properties)
        verify(editor !== null)
        tryVerify(function() { return editor.loaded }, 30000)
        return editor
    }
    function runIn(editor, script) {
        let done = false, value
        findChild(editor, "fieldWebView").runJavaScript(script, function(result) { value = result; done = true })
        tryVerify(function() { return done }, 10000)
        return value
    }
    function storageHtml(editor) {
        let done = false, value
        editor.readStorageHtml(function(html) { value = html; done = true })
        tryVerify(function() { return done }, 10000)
        return value
    }

    function test_rich_text_page_takes_content_and_reports_edits() {
        const editor = open({ kind: "rich", text: "<p>The <b>heart</b> pumps</p>" })
        tryCompare(editor, "implicitHeight", editor.implicitHeight)
        tryVerify(function() { return storageHtml(editor) === "<p>The <strong>heart</strong> pumps</p>" }, 10000)
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        runIn(editor, "document.querySelector('.ProseMirror').focus(); document.execCommand('selectAll');"
                      + "document.execCommand('insertText', false, 'Valve'); true")
        tryCompare(edited, "count", 1, 10000)
        compare(edited.signalArguments[0][0], "<p>Valve</p>")
    }

    function test_source_page_reports_edits_with_their_number() {
        const editor = open({ kind: "code", text: "<p>x</p>" })
        tryVerify(function() { return runIn(editor, "getContent()") === "<p>x</p>" }, 10000)
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        runIn(editor, "document.querySelector('.cm-content').focus(); document.execCommand('selectAll');"
                      + "document.execCommand('insertText', false, '<p>y</p>'); true")
        tryCompare(edited, "count", 1, 10000)
        compare(edited.signalArguments[0][0], "<p>y</p>")
        // A host text based on an older edit does not overwrite the newer one.
        compare(runIn(editor, "setContent('<p>old</p>', 0)"), false)
        compare(runIn(editor, "getContent()"), "<p>y</p>")
    }

    // Real key presses into the page, one character at a time.
    function typeKeys(editor, text) {
        const web = findChild(editor, "fieldWebView")
        web.forceActiveFocus()
        tryVerify(function() { return web.activeFocus })
        for (const ch of text) keyClick(ch)
    }

    function test_source_page_keeps_typed_html_as_typed_data() {
        return [
            { tag: "nested blocks", typed: "<pre><code>x = 1</code></pre>" },
            { tag: "attribute in quotes", typed: '<a href="https://example.org">link</a>' },
            { tag: "brackets in text", typed: "<p>f(x) = [a, {b}]</p>" },
            { tag: "unpaired quote and bracket", typed: 'He said "hi (and left' },
        ]
    }
    function test_source_page_keeps_typed_html_as_typed(data) {
        const editor = open({ kind: "code", text: "" })
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        runIn(editor, "document.querySelector('.cm-content').focus(); true")
        typeKeys(editor, data.typed)
        tryVerify(function() { return runIn(editor, "getContent()").length >= data.typed.length }, 10000)
        compare(runIn(editor, "getContent()"), data.typed)
        // And so it reaches the card.
        tryVerify(function() { return edited.count > 0 && edited.signalArguments[edited.count - 1][0] === data.typed }, 10000)
    }

    // Keys typed the moment a page is given the keyboard (as after Tab from
    // the field before it) land in its editor, before any focusEditor().
    function test_keys_typed_as_the_page_takes_the_keyboard_reach_its_editor_data() {
        return [
            { tag: "rich text", kind: "rich", stored: "<p>x</p>" },
            { tag: "source", kind: "code", stored: "x" },
        ]
    }
    function test_keys_typed_as_the_page_takes_the_keyboard_reach_its_editor(data) {
        const editor = open({ kind: data.kind, text: "" })
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        typeKeys(editor, "x")
        tryVerify(function() { return edited.count > 0 }, 10000, "the key never reached the editor")
        compare(edited.signalArguments[edited.count - 1][0], data.stored)
    }

    // Tab leaves the page (Shift+Tab backwards), except inside a list,
    // where it indents the item as before.
    function test_tab_leaves_the_rich_text_page_but_indents_a_list_item() {
        const editor = open({ kind: "rich", text: "<p>x</p><ul><li><p>a</p></li><li><p>b</p></li></ul>" })
        tryVerify(function() { return storageHtml(editor) !== null && storageHtml(editor).indexOf("<ul>") >= 0 }, 10000)
        const tabbed = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "tabbedOut" })
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        findChild(editor, "fieldWebView").forceActiveFocus()
        // The caret at the end of "b".
        runIn(editor, "(() => { document.querySelector('.ProseMirror').focus(); const t = document.querySelectorAll('li p')[1].firstChild;"
                      + " const r = document.createRange(); r.setStart(t, 1); r.collapse(true);"
                      + " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return true })()")
        wait(100)
        keyClick(Qt.Key_Tab)
        tryCompare(edited, "count", 1, 10000)
        compare(edited.signalArguments[0][0], "<p>x</p><ul><li><p>a</p><ul><li><p>b</p></li></ul></li></ul>")
        compare(tabbed.count, 0)

        // The caret in "x": Tab and Shift+Tab leave the page.
        runIn(editor, "(() => { const t = document.querySelector('.ProseMirror > p').firstChild;"
                      + " const r = document.createRange(); r.setStart(t, 1); r.collapse(true);"
                      + " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return true })()")
        wait(100)
        keyClick(Qt.Key_Tab)
        tryCompare(tabbed, "count", 1, 10000)
        compare(tabbed.signalArguments[0][0], false)
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        tryCompare(tabbed, "count", 2, 10000)
        compare(tabbed.signalArguments[1][0], true)
        compare(edited.count, 1)
    }

    function test_pages_stay_on_their_own_page() {
        const editor = open({ kind: "rich", text: "<p>a</p>" })
        const page = findChild(editor, "fieldWebView").url.toString()
        runIn(editor, "location.href = 'http://127.0.0.1:9/elsewhere'; true")
        runIn(editor, "window.open('http://127.0.0.1:9/popup'); true")
        wait(300)
        compare(findChild(editor, "fieldWebView").url.toString(), page)
        compare(storageHtml(editor), "<p>a</p>")
    }

    function test_insert_cloze_numbers_the_next_card() {
        const editor = open({ kind: "rich", text: "<p>{{c1::Paris}} is on the Seine</p>" })
        tryVerify(function() { return storageHtml(editor) === "<p>{{c1::Paris}} is on the Seine</p>" }, 10000)
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        // Select "Seine" and make it a cloze.
        runIn(editor, "(() => { document.querySelector('.ProseMirror').focus(); const p = document.querySelector('.ProseMirror p'); const t = p.lastChild;"
                      + " const r = document.createRange(); r.setStart(t, t.length - 5); r.setEnd(t, t.length);"
                      + " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return true })()")
        wait(100)
        editor.run("insertCloze")
        tryCompare(edited, "count", 1, 10000)
        compare(edited.signalArguments[0][0], "<p>{{c1::Paris}} is on the {{c2::Seine}}</p>")
    }

    // A colour picked in another model (HSV grey) reaches the page in sRGB.
    function test_text_colour_reaches_the_page_as_srgb_hex() {
        const editor = open({ kind: "rich", text: "<p>The heart pumps</p>" })
        tryVerify(function() { return storageHtml(editor) === "<p>The heart pumps</p>" }, 10000)
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        runIn(editor, "(() => { document.querySelector('.ProseMirror').focus(); const t = document.querySelector('.ProseMirror p').firstChild;"
                      + " const r = document.createRange(); r.setStart(t, 4); r.setEnd(t, 9);"
                      + " const s = getSelection(); s.removeAllRanges(); s.addRange(r); return true })()")
        wait(100)
        editor.setTextColor(Qt.hsva(0, 0, 0.5, 1))
        tryCompare(edited, "count", 1, 10000)
        // The page keeps "#7F7F7F" in its CSS form; its red, green and blue
        // components as an HSV value read raw would be rgb(0, 0, 127).
        compare(edited.signalArguments[0][0], '<p>The <span style="color: rgb(127, 127, 127);">heart</span> pumps</p>')
    }

    // A word typed into a side that holds a sound, a video or a picture: the
    // media element is still there, in the form the store keeps, and only a
    // player of a media-folder file survives (no other source, no handler).
    function test_media_survive_an_edit_data() {
        return [
            { tag: "imported sound", text: 'Bark\n<audio controls src="/media/x.wav"></audio>',
              word: "Bark", saved: '<p>Bark dog <audio controls src="/media/x.wav"></audio></p>' },
            { tag: "video", text: '<p>Clip <video src="/media/clip%20one.mp4" controls></video></p>',
              word: "Clip", saved: '<p>Clip dog <video controls src="/media/clip%20one.mp4"></video></p>' },
            { tag: "picture", text: '<p>Heart <img src="/media/heart.png"></p>',
              word: "Heart", saved: '<p>Heart dog <img src="/media/heart.png"></p>' },
            // An imported Markdown picture as the editor is given it.
            { tag: "Markdown picture", text: '<p>Heart<br><img src="/media/heart.png" alt="image"></p>',
              word: "Heart", saved: '<p>Heart dog<br><img src="/media/heart.png" alt="image"></p>' },
            { tag: "players of other sources", word: "Bark",
              text: '<p>Bark <audio controls src="https://example.org/x.wav"></audio>'
                    + '<audio src="/media/x.wav" onplay="alert(1)" autoplay></audio>'
                    + '<video controls src="/media/%2e%2e/secret.mp4"></video>'
                    + '<audio controls src="javascript:alert(1)"></audio></p>',
              saved: '<p>Bark dog <audio controls src="/media/x.wav"></audio></p>' },
        ]
    }
    function test_media_survive_an_edit(data) {
        const editor = open({ kind: "rich", text: data.text })
        tryVerify(function() { const html = storageHtml(editor); return html !== null && html.indexOf(data.word) >= 0 }, 10000)
        const edited = createTemporaryObject(spyComponent, testCase, { target: editor, signalName: "edited" })
        runIn(editor, "(() => { document.querySelector('.ProseMirror').focus();"
                      + " const t = document.querySelector('.ProseMirror p').firstChild;"
                      + " const r = document.createRange(); r.setStart(t, " + data.word.length + "); r.collapse(true);"
                      + " const s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                      + " return document.execCommand('insertText', false, ' dog') })()")
        tryCompare(edited, "count", 1, 10000)
        compare(edited.signalArguments[0][0], data.saved)
        compare(storageHtml(editor), data.saved)
    }
}
