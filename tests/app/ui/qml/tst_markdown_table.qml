import QtQuick
import QtTest
import Travik.UI

// Tables a model wrote, in the width an explanation sheet or a chat bubble
// gives them at 800 x 600: every column readable, wrapped in place or
// reached by scrolling sideways under a visible scroll bar.
Item {
    id: root
    width: 800
    height: 600

    Component {
        id: blockView
        MarkdownBlockView { width: 752 }
    }

    function tableOf(columns, rowCount) {
        const header = []
        for (let c = 0; c < columns; ++c) header.push("Column " + (c + 1))
        const rows = []
        for (let r = 0; r < rowCount; ++r) {
            const row = []
            for (let c = 0; c < columns; ++c)
                row.push(c === columns - 1 ? "Yes, directly proportional to the concentration gradient"
                                           : "Depends on the temperature and pressure")
            rows.push(row)
        }
        return { kind: "table", header: header, rows: rows }
    }

    TestCase {
        name: "MarkdownTable"
        when: windowShown

        function cellsOf(table) {
            const grid = table.contentItem.children[0]
            const out = []
            for (let i = 0; i < grid.children.length; ++i)
                if (grid.children[i].objectName === "markdownTableCell") out.push(grid.children[i])
            return out
        }

        // Whole inside the visible part of the table, and not wider than
        // its own cell (the text wraps instead of running under the next).
        function verifyShown(table, cell, label) {
            const at = cell.mapToItem(table, 0, 0)
            verify(at.x >= -0.5 && at.x + cell.width <= table.width + 0.5, label + " at " + at.x)
            verify(cell.contentWidth <= cell.width + 0.5, label + " overflows its cell")
            verify(cell.width >= 96, label + " is " + cell.width + " wide")
        }

        function test_fiveColumnsWrapInPlace() {
            const view = createTemporaryObject(blockView, root, { block: root.tableOf(5, 3) })
            const table = findChild(view, "markdownTable")
            waitForRendering(view)
            verify(!table.scrolls)
            verify(!findChild(view, "markdownTableScrollBar").visible)
            const cells = cellsOf(table)
            compare(cells.length, 20)
            for (let i = 0; i < cells.length; ++i) verifyShown(table, cells[i], "cell " + i)
            compare(view.implicitHeight, table.height)
        }

        function test_twelveColumnsScrollSidewaysToEveryColumn() {
            const view = createTemporaryObject(blockView, root, { block: root.tableOf(12, 2) })
            const table = findChild(view, "markdownTable")
            waitForRendering(view)
            verify(table.scrolls)
            const bar = findChild(view, "markdownTableScrollBar")
            verify(bar.visible)
            verify(bar.height > 0)
            const cells = cellsOf(table)
            compare(cells.length, 36)
            // Sideways, column by column: each comes wholly into view.
            for (let c = 0; c < 12; ++c) {
                const header = cells[c]
                table.contentX = Math.min(header.x, table.contentWidth - table.width)
                for (const cell of [cells[c], cells[12 + c], cells[24 + c]]) verifyShown(table, cell, "column " + c)
            }
            // Rows stay the height of their text, not tall and mostly empty.
            verify(cells[12].height < 5 * cells[0].height, "row height " + cells[12].height)
        }
    }
}
