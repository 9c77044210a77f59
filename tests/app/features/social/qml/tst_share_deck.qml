import QtQuick
import QtTest
import Travik.Shell
import Travik.Features.Social

// Sharing a deck with a friend over the real store: with no deck that holds
// cards the picker says so; with some it lists those, and a chosen one opens
// the share sheet for that deck. Escape closes the picker.
Item {
    id: root
    width: 900
    height: 700

    property var sheets: []

    QtObject {
        id: fakeOverlays
        function openSheet(component, properties) {
            const sheet = component.createObject(sheetLayer, properties)
            if (!sheet) { console.warn(component.errorString()); return null }
            sheet.anchors.fill = sheetLayer
            sheet.closeRequested.connect(function() { sheet.destroy() })
            root.sheets = root.sheets.concat([sheet])
            return sheet
        }
    }
    Rectangle { anchors.fill: parent; color: "#1b1d2a" }
    Item { id: sheetLayer; anchors.fill: parent }
    Component { id: pickerComponent; FriendDeckPickerSheet { services: testServices; friendHandle: "cat_share"; overlays: fakeOverlays } }

    TestCase {
        name: "ShareDeckWithFriend"
        when: windowShown

        function shot(name) {
            if (socialTest.shotsDir === "") return
            grabImage(root).save(socialTest.shotsDir + "/friends-deck-picker-" + name + ".png")
        }
        function openPicker() {
            const picker = fakeOverlays.openSheet(pickerComponent, {})
            tryVerify(function() { return picker.viewModel.phase !== "loading" }, 10000)
            return picker
        }

        function test_1_no_deck_with_cards_is_said_so() {
            socialTest.signIn("")
            socialTest.addDeck("Nothing yet", 0)
            const picker = openPicker()
            compare(picker.viewModel.phase, "empty")
            verify(findChild(picker, "deckPickerEmpty").visible)
            shot("empty")
            picker.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return root.sheets.every(function(s) { return !s || s.objectName !== "friendDeckPicker" }) })
        }

        function test_2_a_chosen_deck_opens_its_share_sheet() {
            const verbs = socialTest.addDeck("Verbs", 5)
            socialTest.addDeck("One", 1)
            const picker = openPicker()
            compare(picker.viewModel.phase, "content")
            compare(picker.viewModel.decks.length, 2)
            const list = findChild(picker, "deckPickerList")
            tryVerify(function() { return list.headerItem !== null })
            compare(list.headerItem.text, "Choose a deck to share with @cat_share")
            const row = findChild(picker, "pickDeck_" + verbs)
            verify(row)
            compare(row.Accessible.name, "Share Verbs, 5 cards")
            wait(700)  // the rows' entrance
            shot("content")
            const before = root.sheets.length
            mouseClick(row)
            tryCompare(root.sheets, "length", before + 1)
            const share = root.sheets[before]
            compare(share.objectName, "shareDeckSheet")
            compare(share.deckId, verbs)
            compare(share.deckName, "Verbs")
            share.closeRequested()
            verify(picker.visible, "the picker stays behind the share sheet")
        }
    }
}
