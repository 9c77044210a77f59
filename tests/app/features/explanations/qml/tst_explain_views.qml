import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Explanations

// The sheet's views on their own: Markdown split into prose and code with
// the caret in its place, links that may not open, and the sheet without a
// database.
TestCase {
    id: test
    name: "ExplainViews"
    width: 640
    height: 560
    visible: true
    when: windowShown

    Component {
        id: markdownComponent
        ExplainMarkdownText { width: 400 }
    }
    Component {
        id: overlayComponent
        ExplainOverlay { width: 620; height: 560 }
    }

    function texts(item, name) {
        const found = []
        const walk = node => {
            if (node.objectName === name) found.push(node)
            for (let i = 0; i < node.children.length; ++i) walk(node.children[i])
        }
        walk(item)
        return found
    }

    function allTexts(item) {
        const found = []
        const walk = node => {
            if (node.text !== undefined && node.visible) found.push(String(node.text))
            for (let i = 0; i < node.children.length; ++i) walk(node.children[i])
        }
        walk(item)
        return found
    }

    // An explanation is drawn with the tutor chat's blocks: no number signs,
    // pipes, list dashes or quote marks left as text.
    function test_markdownDrawsTheChatsBlocksAndPlacesTheCaret() {
        const text = createTemporaryObject(markdownComponent, test, {
            raw: "## Why ATP\n\nBecause **energy**.\n\n- one\n- two\n\n| Part | Role |\n|---|---|\n| Matrix | fluid |\n\n"
                 + "> a quote\n\n```python\n  x = 1\n```",
            trailingCaret: "▍" })
        const m = text.model
        compare(m.count, 6)
        compare(["heading", "paragraph", "list", "table", "blockQuote", "codeBlock"],
                [0, 1, 2, 3, 4, 5].map(i => m.block(i).kind))
        compare(m.block(0).text, "Why ATP")
        compare(m.block(1).text, "Because <b>energy</b>.")
        compare(m.block(2).items.length, 2)
        tryVerify(() => texts(text, "explainBlock").length === 6)
        const shown = allTexts(text)
        verify(shown.indexOf("Why ATP") >= 0, shown)
        verify(shown.indexOf("Matrix") >= 0, shown)
        verify(!shown.some(t => t.indexOf("##") >= 0 || t.indexOf("|") >= 0 || t.indexOf("- one") >= 0
                           || t.indexOf("> a") >= 0 || t.indexOf("```") >= 0), shown)
        // After a code block the caret has a line of its own...
        verify(findChild(text, "explainCaretLine").visible)

        // ...after text it follows the last character.
        text.raw = "Partial *answer*"
        compare(m.count, 1)
        verify(!findChild(text, "explainCaretLine").visible)
        tryVerify(() => texts(text, "markdownParagraph").length === 1)
        compare(texts(text, "markdownParagraph")[0].text, "Partial <i>answer</i>▍")

        text.raw = ""
        text.trailingCaret = ""
        compare(m.count, 0)
        verify(!findChild(text, "explainCaretLine").visible)
    }

    // A growing text keeps the rows it has drawn: only the last one changes.
    function test_aGrowingTextRedrawsOnlyItsEnd() {
        const text = createTemporaryObject(markdownComponent, test, { raw: "First paragraph.\n\nSecond" })
        tryVerify(() => texts(text, "explainBlock").length === 2)
        const first = texts(text, "explainBlock")[0]
        text.raw = "First paragraph.\n\nSecond paragraph, longer.\n\n- a"
        tryVerify(() => texts(text, "explainBlock").length === 3)
        verify(texts(text, "explainBlock")[0] === first)
        compare(text.model.block(1).text, "Second paragraph, longer.")
    }

    function test_modelMarkupStaysTextAndOnlyWebLinksOpen() {
        const text = createTemporaryObject(markdownComponent, test, {
            raw: "<img src=http://127.0.0.1:9/x.png> [app](travik://add-friend) [web](https://example.org)" })
        const prose = text.model.block(0).text
        verify(prose.indexOf("<img") < 0)
        verify(prose.indexOf("travik://") < 0)
        compare(text.openLink("travik://add-friend"), false)
        compare(text.openLink("file:///etc/passwd"), false)
        compare(text.openLink("javascript:alert(1)"), false)
    }

    function test_withoutADatabaseTheSheetSaysSoWithTryAgain() {
        const overlay = createTemporaryObject(overlayComponent, test, { services: testServices, cardId: "c1" })
        tryCompare(overlay.viewModel, "error", "Database not available")
        compare(overlay.phase, ExplainViewModel.Error)
        tryVerify(() => findChild(overlay, "explainRetryButton") !== null)
        verify(!findChild(overlay, "explainModeChip").visible)
        verify(!overlay.viewModel.isExplaining)
    }
}
