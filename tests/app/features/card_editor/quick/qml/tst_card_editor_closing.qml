import QtQuick
import QtTest
import Travik.UI
import Travik.Features.CardEditor

// The sheet opened through the overlay host, as the screens open it: every
// way of closing it asks first while it holds unsaved changes; "Keep
// Editing" keeps it with the text, "Discard Changes" closes it and stores
// nothing. Without changes it closes at once.
TestCase {
    id: testCase
    name: "CardEditorClosing"
    width: 1000
    height: 900
    visible: true
    when: windowShown

    Item { id: stage; anchors.fill: parent }

    Component {
        id: sheetComponent
        CardEditorSheet {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    property var host: null

    function init() {
        host = createTemporaryObject(Qt.createComponent("qrc:/travik/shell/OverlayHost.qml"), stage,
                                     { width: stage.width, height: stage.height })
        verify(host !== null)
    }
    // `web`: with the field pages, else plain source areas.
    function openSheet(web) {
        const sheet = host.openSheet(sheetComponent, { services: testServices, deckId: "deck-anatomy",
                                                       webEditors: web === true })
        verify(sheet !== null)
        tryVerify(function() { return sheet.viewModel.loaded }, 5000)
        return sheet
    }
    function frontEditor(sheet) { return findChild(findChild(sheet, "field_Front"), "fieldEditor") }
    // The keyboard in the Front field's page, in `mode` ("design" or "code").
    function focusFrontPage(sheet, mode) {
        const field = findChild(sheet, "field_Front")
        const loader = findChild(field, "fieldWebEditor")
        field.mode = mode
        tryVerify(function() { return loader.item !== null && loader.item.loaded && loader.item.kind === (mode === "code" ? "code" : "rich") }, 30000)
        const page = findChild(loader.item, "fieldWebView")
        page.forceActiveFocus()
        let focused = false
        page.runJavaScript("document.querySelector('.ProseMirror, .cm-content').focus(); true", function() { focused = true })
        tryVerify(function() { return focused && page.activeFocus }, 10000)
    }
    // With TRAVIK_SHOTS_DIR set, a picture of the window.
    function shot(file) {
        const dir = testStore.shotsDir()
        if (dir === "") return
        wait(600)  // the dialog's entrance
        waitForRendering(stage)
        let done = false
        stage.grabToImage(function(result) { result.saveToFile(dir + "/" + file); done = true })
        tryVerify(function() { return done }, 5000)
    }
    // The host's overlays (a list it replaces on each change) come to `count`.
    function overlaysOpen(count) {
        tryVerify(function() { return host.overlays.length === count }, 10000, count + " overlays")
    }
    // The button of the open dialog with this title.
    function dialogButton(title) {
        const dialog = host.topOverlay
        const search = function(item) {
            if (item.text === title && item.clicked !== undefined) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = search(item.children[i])
                if (found) return found
            }
            return null
        }
        return search(dialog)
    }

    readonly property var closeWays: [
        { tag: "Ctrl+W", close: function(sheet) { keySequence("Ctrl+W") } },
        { tag: "Ctrl+W in a field page", web: true,
          close: function(sheet) { focusFrontPage(sheet, "design"); keySequence("Ctrl+W") } },
        { tag: "Escape", close: function(sheet) { frontEditor(sheet).forceActiveFocus(); keyClick(Qt.Key_Escape) } },
        { tag: "Escape in a field page", web: true,
          close: function(sheet) { focusFrontPage(sheet, "design"); keyClick(Qt.Key_Escape) } },
        { tag: "Escape in a field's code page", web: true,
          close: function(sheet) { focusFrontPage(sheet, "code"); keyClick(Qt.Key_Escape) } },
        { tag: "Cancel", close: function(sheet) { mouseClick(findChild(sheet, "cardEditorCancel")) } },
    ]

    function test_closing_with_unsaved_changes_asks_first_data() { return closeWays }
    function test_closing_with_unsaved_changes_asks_first(data) {
        const before = testStore.cardCount("deck-anatomy")
        const sheet = openSheet(data.web)
        const closed = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "closed" })
        sheet.viewModel.setFieldValue("Front", "<p>Half a card</p>")

        data.close(sheet)
        overlaysOpen(2)
        compare(host.topOverlay.title, "Discard unsaved changes?")
        shot("sheet-discard-dialog.png")
        mouseClick(dialogButton("Keep Editing"))
        overlaysOpen(1)
        wait(0)  // the closed dialog is deleted, and takes no more clicks
        compare(closed.count, 0)
        compare(sheet.viewModel.fieldValues["Front"], "<p>Half a card</p>")

        // Asked again, the dialog is not stacked twice.
        data.close(sheet)
        overlaysOpen(2)
        keySequence("Ctrl+W")
        compare(host.overlays.length, 2)
        mouseClick(dialogButton("Discard Changes"))
        overlaysOpen(0)
        compare(closed.count, 1)
        compare(testStore.cardCount("deck-anatomy"), before)
    }

    function test_closing_without_changes_does_not_ask_data() { return closeWays }
    function test_closing_without_changes_does_not_ask(data) {
        const sheet = openSheet(data.web)
        const closed = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "closed" })
        data.close(sheet)
        tryCompare(closed, "count", 1)
        compare(host.overlays.length, 0)
    }

    // A sheet that opens for typing has the keyboard in its first field:
    // the first letters typed land there.
    function test_the_sheet_opens_with_the_keyboard_in_its_first_field() {
        const sheet = openSheet()
        const front = frontEditor(sheet)
        tryVerify(function() { return front.activeFocus }, 5000, "the first field has no keyboard focus")
        keyClick(Qt.Key_Q)
        tryVerify(function() { return String(sheet.viewModel.fieldValues["Front"]).indexOf("q") >= 0 }, 5000,
                  "the typed letter went elsewhere")
    }

    // Ctrl+Q asks the host before the window closes: unsaved text asks the
    // sheet's question, and only "Discard Changes" lets the quit go on.
    function test_quitting_with_unsaved_changes_asks_first() {
        let quits = 0
        const quit = function() { ++quits }
        const sheet = openSheet()
        verify(!host.askBeforeQuit(quit))  // nothing typed: the quit goes on at once
        const closed = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "closed" })
        sheet.viewModel.setFieldValue("Front", "<p>Half a card</p>")

        verify(host.askBeforeQuit(quit))
        overlaysOpen(2)
        compare(host.topOverlay.title, "Discard unsaved changes?")
        verify(host.askBeforeQuit(quit))  // asked again: one dialog
        compare(host.overlays.length, 2)
        mouseClick(dialogButton("Keep Editing"))
        overlaysOpen(1)
        compare(quits, 0)
        compare(closed.count, 0)

        verify(host.askBeforeQuit(quit))
        overlaysOpen(2)
        mouseClick(dialogButton("Discard Changes"))
        overlaysOpen(0)
        compare(closed.count, 1)
        compare(quits, 1)
    }

    // A click on the scrim beside the sheet closes nothing, so loses nothing.
    function test_a_click_beside_the_sheet_keeps_it() {
        const sheet = openSheet()
        const closed = createTemporaryObject(spyComponent, testCase, { target: sheet, signalName: "closed" })
        sheet.viewModel.setFieldValue("Front", "<p>Half a card</p>")
        mouseClick(stage, 6, 6)
        wait(0)
        compare(host.overlays.length, 1)
        compare(closed.count, 0)
    }
}
