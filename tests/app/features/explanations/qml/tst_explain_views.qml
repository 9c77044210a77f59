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

    function test_markdownSplitsProseAndCodeAndPlacesTheCaret() {
        const text = createTemporaryObject(markdownComponent, test, {
            raw: "Why **ATP**?\n```python\n  x = 1\n```\ntail", trailingCaret: "▍" })
        compare(text.segments.length, 3)
        compare(text.segments[1].kind, "code")
        compare(text.segments[1].text, "  x = 1")
        const prose = texts(text, "explainProse")
        compare(prose.length, 2)
        compare(prose[0].text, "Why <b>ATP</b>?")
        compare(prose[1].text, "tail▍")
        verify(!findChild(text, "explainCaretLine").visible)

        text.raw = "Partial\n```\nlet y"
        compare(text.segments[text.segments.length - 1].kind, "code")
        verify(findChild(text, "explainCaretLine").visible)

        text.raw = ""
        text.trailingCaret = ""
        compare(text.segments.length, 0)
        verify(!findChild(text, "explainCaretLine").visible)
    }

    function test_modelMarkupStaysTextAndOnlyWebLinksOpen() {
        const text = createTemporaryObject(markdownComponent, test, {
            raw: "<img src=http://127.0.0.1:9/x.png> [app](travik://add-friend) [web](https://example.org)" })
        const prose = texts(text, "explainProse")[0]
        verify(prose.text.indexOf("<img") < 0)
        verify(prose.text.indexOf("travik://") < 0)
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
