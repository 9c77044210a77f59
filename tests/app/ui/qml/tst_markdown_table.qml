import QtQuick
import QtQuick.Controls.Basic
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

        // WCAG's relative luminance and contrast ratio.
        function luminance(c) {
            const lin = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
        }
        function over(top, alpha, under) {
            return Qt.rgba(top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
                           top.b * alpha + under.b * (1 - alpha), 1)
        }
        function contrast(a, b) {
            const la = luminance(a), lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }
        function handleOver(bar, under) {
            const handle = bar.contentItem
            return contrast(over(handle.color, handle.color.a * handle.opacity, under), under)
        }

        // Under the window's dark palette (its "mid" is the application's
        // #32324F) the sideways bar of a chat bubble's table stands out as
        // much as a sheet's own scroll bar does.
        function test_theSidewaysBarStandsOutOfADarkBubble() {
            const palette = root.Window.window.palette
            const mid = palette.mid
            palette.mid = "#32324F"
            const view = createTemporaryObject(blockView, root, { block: root.tableOf(12, 2) })
            waitForRendering(view)
            const bubble = over(TravikColor.surfaceFill, TravikColor.surfaceFill.a, TravikColor.deepNavy)
            const sheetBar = createTemporaryObject(sheetBarComponent, root)
            const table = handleOver(findChild(view, "markdownTableScrollBar"), bubble)
            palette.mid = mid
            verify(table >= handleOver(sheetBar, bubble) - 0.01, "table bar contrast " + table)
            verify(table >= 1.5, "table bar contrast " + table)
        }
        Component {
            id: sheetBarComponent
            TravikScrollBar { policy: ScrollBar.AlwaysOn; size: 0.5 }
        }
    }
}
