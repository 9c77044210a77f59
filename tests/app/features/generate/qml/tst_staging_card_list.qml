import QtQuick
import QtTest
import Travik.Features.Generate

// The list of drafted cards with three answers' worth of drafts: it builds
// the rows in sight and a few around them, not one per draft, and builds
// the last rows when scrolled to them; a shown row still selects and
// deletes its draft.
TestCase {
    id: testCase
    name: "StagingCardList"
    width: 600
    height: 800
    visible: true
    when: windowShown

    readonly property int draftCount: 300

    ListModel { id: drafts }
    Component {
        id: listComponent
        StagingCardList {
            width: 560
            maximumHeight: 600
            profile: null
            model: drafts
            // As the staging area does: the stored draft changes, its row follows.
            onSelectToggled: (id, front, back, selected) => drafts.setProperty(testCase.rowOf(id), "selected", selected)
            onDeleteRequested: id => drafts.remove(testCase.rowOf(id))
        }
    }

    function init() {
        drafts.clear()
        for (let i = 1; i <= draftCount; ++i)
            drafts.append({ id: "c" + i, front: "Question " + i + "?", back: "Answer " + i, cardType: "basic",
                            selected: true, imageFile: "", frontLine: "Question " + i + "?", backLine: "Answer " + i })
    }
    function rowOf(id) {
        for (let i = 0; i < drafts.count; ++i) if (drafts.get(i).id === id) return i
        return -1
    }
    // The rows built under `root`, by their number ("#1", ...).
    function builtRows(root) {
        const found = []
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.pop()
            if (node.objectName === "stagedCardRow") found.push(node)
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return found
    }
    function builtRow(list, number) {
        return builtRows(list).find(row => row.index === number - 1) || null
    }

    function test_only_the_rows_in_sight_are_built() {
        const list = createTemporaryObject(listComponent, testCase)
        tryVerify(function() { return builtRow(list, 1) !== null })
        compare(list.count, draftCount)
        compare(list.height, 600)
        const firstRows = builtRows(list).length
        verify(firstRows > 1 && firstRows <= 30, firstRows + " rows built for a list 600 px high")

        list.positionViewAtEnd()
        tryVerify(function() { return builtRow(list, draftCount) !== null }, 5000, "the last row was never built")
        tryVerify(function() { return builtRow(list, 1) === null }, 5000, "the first row stays built out of sight")
        verify(builtRows(list).length <= 30, builtRows(list).length + " rows built at the end of the list")
    }

    function test_a_shown_row_selects_and_deletes_its_draft() {
        const list = createTemporaryObject(listComponent, testCase)
        list.positionViewAtIndex(150, ListView.Beginning)
        tryVerify(function() { return builtRow(list, 151) !== null })
        const row = builtRow(list, 151)
        const select = findChild(row, "stagedSelectButton")
        compare(select.Accessible.name, "Deselect card")
        mouseClick(select)
        compare(drafts.get(150).selected, false)
        tryCompare(select.Accessible, "name", "Select card")
        compare(row.Accessible.name, "Card 151, Basic, not selected")

        mouseClick(findChild(builtRow(list, 151), "stagedDeleteButton"))
        compare(drafts.count, draftCount - 1)
        compare(rowOf("c151"), -1)
        tryVerify(function() { const next = builtRow(list, 151); return next !== null && next.card.id === "c152" })
    }
}
