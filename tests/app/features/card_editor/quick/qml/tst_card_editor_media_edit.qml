import QtQuick
import QtTest
import Travik.UI
import Travik.Features.CardEditor

// An imported card's sound through an edit in the sheet's rich-text page:
// one word added, saved, and the stored back still holds the player of the
// file, which the card page shows as studied.
TestCase {
    id: testCase
    name: "CardEditorMediaEdit"
    width: 900
    height: 820
    visible: true
    when: windowShown

    Rectangle { id: frame; anchors.fill: parent; color: TravikColor.deepNavy }

    Component {
        id: sheetComponent
        CardEditorSheet { width: 900; height: 820; services: testServices }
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
    // With TRAVIK_SHOTS_DIR set, a picture of the sheet for the eye.
    function shot(sheet, file) {
        const dir = testStore.shotsDir()
        if (dir === "") return
        waitForRendering(sheet)
        let done = false
        frame.grabToImage(function(result) { result.saveToFile(dir + "/" + file); done = true })
        tryVerify(function() { return done }, 5000)
    }
    // Runs `script` in `view` (a web view or a card view) and gives its result.
    function runIn(view, script) {
        let done = false, value
        view.runJavaScript(script, function(result) { value = result; done = true })
        tryVerify(function() { return done }, 10000)
        return value
    }

    // The back as the importer stores a field with a sound after its text.
    readonly property string importedBack: 'Bark\n<audio controls src="/media/bark.wav"></audio>'

    function storeImportedCard() {
        const adding = openSheet({ deckId: "deck-anatomy", webEditors: false })
        adding.viewModel.setFieldValue("Front", "Dog")
        adding.viewModel.setFieldValue("Back", importedBack)
        const added = spy(adding, "saved")
        adding.viewModel.save()
        tryCompare(added, "count", 1, 5000)
        const id = added.signalArguments[0][0]
        compare(testStore.card(id).back, importedBack)
        adding.visible = false
        return id
    }

    function test_a_sound_survives_an_edit_and_the_card_page_shows_its_player() {
        const id = storeImportedCard()
        const sheet = openSheet({ cardId: id })
        const back = findChild(sheet, "field_back")
        const loader = findChild(back, "fieldWebEditor")
        tryVerify(function() { return loader.item !== null && loader.item.loaded }, 30000)
        const page = findChild(loader.item, "fieldWebView")
        tryVerify(function() { return runIn(page, "document.querySelector('.ProseMirror p') !== null") === true }, 10000)

        // " dog" after "Bark", as typed.
        runIn(page, "(() => { document.querySelector('.ProseMirror').focus();"
                    + " const t = document.querySelector('.ProseMirror p').firstChild;"
                    + " const r = document.createRange(); r.setStart(t, 4); r.collapse(true);"
                    + " const s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                    + " return document.execCommand('insertText', false, ' dog') })()")
        const edited = '<p>Bark dog<br><audio controls src="/media/bark.wav"></audio></p>'
        tryCompare(sheet.viewModel, "back", edited, 10000)

        const saved = spy(sheet, "saved")
        mouseClick(findChild(sheet, "cardEditorSave"))
        tryCompare(saved, "count", 1, 5000)
        compare(testStore.card(id).back, edited)

        // The back's preview is the card page the review shows: a player of
        // the same file, through the media scheme.
        const previewLoader = findChild(findChild(back, "fieldPreview"), "previewCardLoader")
        tryVerify(function() { return previewLoader.item !== null }, 10000)
        const player = "(() => { const a = document.querySelector('#card audio');"
                       + " return a ? a.getAttribute('src') + (a.controls ? ' with controls' : '') : '' })()"
        tryVerify(function() { return runIn(previewLoader.item, player) === "travik-media:///bark.wav with controls" }, 10000)
        shot(sheet, "sheet-edit-sound.png")
    }
}
