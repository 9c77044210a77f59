import QtQuick
import QtQuick.Controls
import QtTest
import Travik.UI

// The save dialog saves where the learner says, as the desktop's does: a
// typed name or path (absolute or relative), any folder, an empty one too;
// Save is enabled as soon as a name is there.
TestCase {
    id: testCase
    name: "SaveDialog"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property string docs: saveDialogScratch + "/docs"
    readonly property string empty: saveDialogScratch + "/empty"

    Component {
        id: dialogComponent
        TravikSaveDialog {
            title: "Save the deck file"
            defaultSuffix: "travik"
            nameFilters: ["Travik deck (*.travik)"]
        }
    }
    SignalSpy { id: accepted; signalName: "accepted" }
    SignalSpy { id: rejected; signalName: "rejected" }

    function init() { failOnWarning(/.*/) }

    function named(root, name) {
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.pop()
            if (node.objectName === name) return node
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        return null
    }
    // The dialog open in "docs", offering "Deck.travik".
    function openDialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        accepted.target = dialog
        rejected.target = dialog
        accepted.clear()
        rejected.clear()
        dialog.currentFolder = "file://" + docs
        dialog.selectedFile = "file://" + docs + "/Deck.travik"
        dialog.open()
        tryVerify(function() { return dialog.opened })
        const nameField = named(dialog.contentItem, "fileNameTextField")
        tryVerify(function() { return nameField.activeFocus })
        compare(nameField.text, "Deck.travik")
        compare(nameField.selectedText, "Deck")
        return dialog
    }
    // Tab goes down the folder's entries as they are shown, from the folder
    // bar to the name, and Shift+Tab back up, also after the list has
    // scrolled away and back (its rows made anew, out of order).
    function test_tab_follows_the_entries_as_shown() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.currentFolder = "file://" + saveDialogScratch + "/many"
        dialog.selectedFile = "file://" + saveDialogScratch + "/many/Deck.travik"
        dialog.open()
        tryVerify(function() { return dialog.opened })
        const list = named(dialog.contentItem, "saveDialogEntries")
        tryCompare(list, "count", 42)
        list.positionViewAtEnd()
        waitForItemPolished(list)
        list.positionViewAtBeginning()
        waitForItemPolished(list)
        const shown = ["Archive", "Backups"]
        for (let i = 0; i < 40; ++i) shown.push("deck-" + String(i).padStart(2, "0") + ".travik")
        const focusedName = () => dialog.contentItem.Window.activeFocusItem.objectName
        named(dialog.contentItem, "saveFolderField").forceActiveFocus(Qt.TabFocusReason)
        for (const name of shown) {
            keyClick(Qt.Key_Tab)
            compare(focusedName(), "saveDialogEntry_" + name)
        }
        keyClick(Qt.Key_Tab)
        compare(focusedName(), "fileNameTextField")
        for (const name of shown.slice().reverse()) {
            keyClick(Qt.Key_Backtab)
            compare(focusedName(), "saveDialogEntry_" + name)
            const row = dialog.contentItem.Window.activeFocusItem
            const top = row.mapToItem(list, 0, 0).y
            verify(top >= 0 && top + row.height <= list.height, name + " is out of view")
        }
        keyClick(Qt.Key_Backtab)
        compare(focusedName(), "saveFolderField")
    }

    function typeName(dialog, text) {
        const nameField = named(dialog.contentItem, "fileNameTextField")
        nameField.forceActiveFocus()
        nameField.selectAll()
        keyClick(Qt.Key_Delete)
        typeText(text)
        compare(nameField.text, text)
    }
    function typeText(text) { for (const c of text) keyClick(c) }
    function saveButton(dialog) { return named(dialog.contentItem, "saveDialogSaveButton") }

    function test_a_typed_path_saves_there_whatever_the_folder_shown_data() {
        return [
            { tag: "absolute path into an empty folder", typed: () => empty + "/caps", saved: () => empty + "/caps.travik" },
            { tag: "relative path", typed: () => "../empty/caps.travik", saved: () => empty + "/caps.travik" },
            { tag: "bare name", typed: () => "Heart deck", saved: () => docs + "/Heart deck.travik" },
            { tag: "into a folder of the one shown", typed: () => "Lang/verbs", saved: () => docs + "/Lang/verbs.travik" },
        ]
    }
    function test_a_typed_path_saves_there_whatever_the_folder_shown(data) {
        const dialog = openDialog()
        typeName(dialog, data.typed())
        verify(saveButton(dialog).enabled, "Save is disabled with a name typed")
        keyClick(Qt.Key_Return)
        tryCompare(accepted, "count", 1)
        compare(String(dialog.selectedFile), "file://" + data.saved())
        verify(!dialog.visible)
    }

    // Ctrl+L to another folder, an empty one: the offered name stays and
    // Save saves there without any file being clicked.
    function test_the_folder_bar_opens_an_empty_folder_to_save_in() {
        const dialog = openDialog()
        keySequence("Ctrl+L")
        const folderField = named(dialog.contentItem, "saveFolderField")
        tryVerify(function() { return folderField.activeFocus })
        compare(folderField.selectedText, docs)
        typeText(empty)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "currentFolder", "file://" + empty)
        tryVerify(function() { return named(dialog.contentItem, "saveDialogEmptyFolder").visible })
        compare(named(dialog.contentItem, "fileNameTextField").text, "Deck.travik")
        verify(saveButton(dialog).enabled, "Save is disabled in an empty folder")
        mouseClick(saveButton(dialog))
        tryCompare(accepted, "count", 1)
        compare(String(dialog.selectedFile), "file://" + empty + "/Deck.travik")
    }

    // Up changes the folder, never the name; a folder's name opens it.
    function test_up_and_folder_names_move_between_folders() {
        const dialog = openDialog()
        mouseClick(named(dialog.contentItem, "saveDialogUpButton"))
        tryCompare(dialog, "currentFolder", "file://" + saveDialogScratch)
        compare(named(dialog.contentItem, "fileNameTextField").text, "Deck.travik")
        typeName(dialog, "empty")
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "currentFolder", "file://" + empty)
        compare(named(dialog.contentItem, "fileNameTextField").text, "Deck.travik")
        compare(accepted.count, 0)
    }

    // A missing folder says so and keeps the dialog; an existing file is
    // replaced only on a second press; Escape cancels.
    function test_what_cannot_or_may_not_be_saved_at_once() {
        const dialog = openDialog()
        typeName(dialog, "missing/caps")
        keyClick(Qt.Key_Return)
        const problem = named(dialog.contentItem, "saveDialogProblem")
        tryVerify(function() { return problem.visible })
        compare(problem.text, "There is no folder " + docs + "/missing.")
        verify(dialog.visible)

        typeName(dialog, "old")
        verify(!problem.visible, "the problem outlives a new name")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return problem.visible })
        compare(problem.text, "\u201cold.travik\u201d already exists there. Press Replace to replace it.")
        compare(saveButton(dialog).text, "Replace")
        compare(accepted.count, 0)
        keyClick(Qt.Key_Return)
        tryCompare(accepted, "count", 1)
        compare(String(dialog.selectedFile), "file://" + docs + "/old.travik")

        const again = openDialog()
        typeName(again, "   ")
        verify(!saveButton(again).enabled, "Save is enabled without a name")
        keyClick(Qt.Key_Escape)
        tryCompare(rejected, "count", 1)
        verify(!again.visible)
    }
}
