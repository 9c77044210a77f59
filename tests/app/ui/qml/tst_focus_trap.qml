import QtQuick
import QtQuick.Controls
import QtTest
import Travik.UI

// A sheet or dialog holds the keyboard while it shows: it takes it when it
// opens, Tab and Shift+Tab go round its stops (its buttons included) and
// never reach the controls behind it, Return presses the focused button,
// and the control that opened it has the keyboard again when it closes.
TestCase {
    id: testCase
    name: "FocusTrap"
    width: 800
    height: 600
    visible: true
    when: windowShown

    // Behind every overlay: a control before the opener and the opener.
    component Stage: Item {
        width: 800
        height: 600
        property alias opener: openerButton
        property Item shown: null
        property var ran: []
        LiquidButton { objectName: "behind"; text: "Behind"; x: 20; y: 20 }
        LiquidButton { id: openerButton; objectName: "opener"; text: "Open"; x: 20; y: 80 }
    }

    Component {
        id: dialogStage
        Stage {
            id: stage
            function open() { dialog.isPresented = true; shown = dialog.card }
            TravikDialog {
                id: dialog
                title: "End session?"
                actions: [{ title: "End session", role: "destructive", action: () => stage.ran.push("end") },
                          { title: "Keep studying", role: "cancel", action: () => stage.ran.push("keep") }]
            }
        }
    }
    Component {
        id: promptStage
        Stage {
            function open() { prompt.isPresented = true; shown = prompt.card }
            TravikPrompt { id: prompt; title: "Reset password"; confirmTitle: "Send link"; cancelTitle: "Not now" }
        }
    }
    Component {
        id: sheetStage
        Stage {
            function open() { sheet.open(); shown = sheet.contentItem }
            TravikSheet {
                id: sheet
                title: "Tags"
                Column {
                    spacing: 8
                    TravikTextField { objectName: "tagField"; width: 300; focus: true }
                    LiquidButton { objectName: "applyTags"; text: "Apply" }
                    LiquidButton { objectName: "cancelTags"; text: "Cancel"; onClicked: sheet.close() }
                }
            }
        }
    }
    Component {
        id: saveStage
        Stage {
            function open() {
                save.currentFolder = "file://" + saveDialogScratch + "/docs"
                save.selectedFile = "file://" + saveDialogScratch + "/docs/Deck.travik"
                save.open()
                shown = save.contentItem
            }
            TravikSaveDialog { id: save; title: "Save the deck file"; nameFilters: ["Travik deck (*.travik)"] }
        }
    }

    function holds(root, item) {
        for (let node = item; node; node = node.parent) if (node === root) return true
        return false
    }
    function focused() { return testCase.Window.activeFocusItem }
    function nameOf(item) { return item ? item.objectName || String(item) : "nothing" }
    // Presses Tab (Shift+Tab: `backward`) `count` times; the names of the
    // stops it reached, each checked to be inside `root`.
    function tabRound(root, count, backward) {
        const seen = []
        for (let i = 0; i < count; ++i) {
            keyClick(Qt.Key_Tab, backward ? Qt.ShiftModifier : Qt.NoModifier)
            verify(holds(root, focused()), "Tab left the overlay for " + nameOf(focused()))
            seen.push(nameOf(focused()))
        }
        return seen
    }

    function test_focus_stays_inside_and_returns_to_its_opener_data() {
        return [
            // A dialog starts on its cancel button, so Return keeps what is there.
            { tag: "dialog", stage: dialogStage, first: "dialogAction_Keep studying",
              stops: ["dialogAction_End session", "dialogAction_Keep studying"] },
            { tag: "prompt", stage: promptStage, first: "promptField",
              stops: ["promptField", "dialogAction_Send link", "dialogAction_Not now"] },
            { tag: "sheet", stage: sheetStage, first: "tagField", stops: ["tagField", "applyTags", "cancelTags"] },
            { tag: "save dialog", stage: saveStage, first: "fileNameTextField",
              stops: ["saveFolderField", "fileNameTextField", "dialogAction_Cancel", "saveDialogSaveButton"] },
        ]
    }
    function test_focus_stays_inside_and_returns_to_its_opener(data) {
        const stage = createTemporaryObject(data.stage, testCase)
        stage.opener.forceActiveFocus(Qt.TabFocusReason)
        stage.open()
        const root = stage.shown
        tryVerify(function() { return holds(root, focused()) }, 5000, "the overlay does not take the keyboard")
        tryCompare(focused(), "objectName", data.first)

        // Round and round, forwards and backwards: every stop, nothing behind.
        const rounds = 2 * (data.stops.length + 2)
        for (const backward of [false, true]) {
            const seen = tabRound(root, rounds, backward)
            for (const stop of data.stops) verify(seen.indexOf(stop) >= 0, stop + " is no stop: " + seen.join(", "))
        }

        keyClick(Qt.Key_Escape)
        tryVerify(function() { return stage.opener.activeFocus }, 5000, "the opener does not get the keyboard back")
        verify(findChild(stage.opener, "focusRing").visible, "the opener shows no ring after a keyboard round")
    }

    function test_return_and_space_press_the_focused_dialog_button_data() {
        return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Space", key: Qt.Key_Space },
                { tag: "keypad Enter", key: Qt.Key_Enter }]
    }
    function test_return_and_space_press_the_focused_dialog_button(data) {
        const stage = createTemporaryObject(dialogStage, testCase)
        stage.opener.forceActiveFocus(Qt.TabFocusReason)
        stage.open()
        tryCompare(focused(), "objectName", "dialogAction_Keep studying")
        verify(findChild(focused(), "focusRing").visible, "the first button shows no ring")
        keyClick(Qt.Key_Up)
        compare(focused().objectName, "dialogAction_End session")
        keyClick(data.key)
        compare(stage.ran, ["end"])
        tryVerify(function() { return stage.opener.activeFocus }, 5000)
    }

    // A dialog opened by a click starts without a ring, and the opener gets
    // the keyboard back without one.
    function test_a_clicked_opener_gets_the_keyboard_back_without_a_ring() {
        const stage = createTemporaryObject(dialogStage, testCase)
        stage.opener.clicked.connect(stage.open)
        mouseClick(stage.opener)
        tryCompare(focused(), "objectName", "dialogAction_Keep studying")
        verify(!findChild(focused(), "focusRing").visible, "a ring shows after a click")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return stage.opener.activeFocus }, 5000)
        verify(!findChild(stage.opener, "focusRing").visible, "the clicked opener shows a ring")
    }
}
