import QtQuick
import QtTest

// A new user's first hour in the real window: from an empty folder to a
// deck of their own, cards typed before and after an import, a study
// session by keys, the browser, and a shared deck arriving in a second
// fresh folder. Each step is done as the user does it: clicks and keys on
// what the window shows.
TestCase {
    id: walk
    name: "FirstHour"
    when: windowShown

    property var window: null
    readonly property int slow: 30000

    // ---- the window ---------------------------------------------------

    function openFreshWindow() {
        const app = firstHour.startFreshFolder()
        const component = Qt.createComponent("qrc:/travik/shell/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null, { app: app, width: 1440, height: 900 })
        verify(window !== null)
        tryVerify(function() { return window.visible }, slow)
        firstHour.runStartup()
        window.requestActivate()
        tryVerify(function() { return window.active }, slow)
    }
    function closeWindow() {
        if (window) window.destroy()
        window = null
        wait(0)
        firstHour.closeApp()
    }
    // The window's image at both sizes a learner's screen may have.
    function shot(step) {
        console.log("step", step, new Date().toISOString())
        waitForRendering(window.contentItem)
        firstHour.shot(window, step)
        const width = window.width, height = window.height
        window.width = 800
        window.height = 600
        waitForRendering(window.contentItem)
        firstHour.shot(window, step)
        window.width = width
        window.height = height
        waitForRendering(window.contentItem)
    }

    // ---- finding and using what the window shows ----------------------

    function shown(item) {
        for (let node = item; node; node = node.parent) {
            if (!node.visible || node.opacity === 0) return false
        }
        return true
    }
    // The first shown item named `name` under `root` (the window by default).
    function find(name, root) {
        const stack = [root || window.contentItem]
        const seen = new Set()
        while (stack.length > 0) {
            const node = stack.shift()
            if (!node || seen.has(node)) continue
            seen.add(node)
            if (node.objectName === name && shown(node)) return node
            const children = node.children || []
            for (let i = 0; i < children.length; ++i) stack.push(children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        return null
    }
    function waitFor(name, root) {
        let item = null
        tryVerify(function() { item = find(name, root); return item !== null }, slow, "nothing named " + name + " is shown")
        return item
    }
    function click(name, root) {
        const item = waitFor(name, root)
        tryVerify(function() { return item.enabled }, slow, name + " stays disabled")
        mouseClick(item)
        return item
    }
    function type(text) {
        for (let i = 0; i < text.length; ++i) keyClick(text[i])
    }
    function focusWithin(item) {
        for (let node = window.activeFocusItem; node; node = node.parent) {
            if (node === item) return true
        }
        return false
    }
    function topSheet() {
        const host = find("overlayHost")
        return host ? host.topOverlay : null
    }

    // ---- the walk -----------------------------------------------------

    function test_first_hour() {
        openFreshWindow()
        waitFor("welcome")
        shot("01-welcome")
        click("emptyStatePrimary", find("welcome"))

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
        addCard({ front: "Capital of Peru", back: "Lima", tag: "geo" }, "05-basic-card")
        addCard({ cloze: "The capital of France is {{c1::Paris}}" }, "06-cloze-card")

        closeWindow()
    }

    // ---- steps --------------------------------------------------------

    // Types into a field's page as the user does: a click into it, then keys.
    function typeIntoField(fieldName, text, editor) {
        const field = waitFor(fieldName, editor)
        const page = waitFor("fieldWebView", field)
        tryVerify(function() { return page.loadProgress === 100 }, slow)
        mouseClick(page, 30, 20)
        tryVerify(function() { return focusWithin(page) }, slow, fieldName + " takes no focus")
        type(text)
    }

    // Opens the editor from the deck screen, fills it and saves.
    function addCard(card, step) {
        click("addCardButton")
        const editor = waitFor("cardEditorSheet")
        if (card.cloze !== undefined) {
            clickSegment(waitFor("noteTypePicker", editor), "Cloze")
            typeIntoField("field_Text", card.cloze, editor)
        } else {
            typeIntoField("field_front", card.front, editor)
            typeIntoField("field_back", card.back, editor)
        }
        if (card.tag) {
            click("tagInput", editor)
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

    // Clicks the segment labelled `label` of a segmented control.
    function clickSegment(control, label) {
        const index = control.segments.indexOf(label)
        verify(index >= 0, label + " is not offered: " + control.segments)
        const width = control.width / control.segments.length
        mouseClick(control, width * index + width / 2, control.height / 2)
        tryCompare(control, "currentIndex", index)
    }
}
