import QtQuick
import QtTest
import Travik.UI

// Every button of the design system shows the focus ring while the keyboard
// is on it (not after a click), and Return or Enter presses it as Space does.
TestCase {
    id: testCase
    name: "KeyboardButtons"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component { id: liquid; LiquidButton { text: "Study Now"; variant: "primary" } }
    Component { id: scaled; ScaleButton { contentItem: Text { text: "Tile" } } }
    Component { id: glass; GlassButton { text: "Continue" } }
    Component { id: cta; PrimaryCtaButton { text: "Start" } }
    Component { id: action; DialogActionButton { text: "Save" } }
    Component { id: round; LiquidIconButton { systemImage: "plus" } }
    Component { id: toolbar; ToolbarIconButton { systemImage: "arrow.up"; text: "Up" } }
    Component { id: floating; FloatingActionButton {} }

    // A field to start from: Tab moves the focus on to the button.
    Component { id: start; TravikTextField { width: 100 } }
    SignalSpy { id: clicks; signalName: "clicked" }

    function init() { failOnWarning(/.*/); clicks.clear() }

    function test_focus_shows_and_return_presses_data() {
        return [
            { tag: "LiquidButton", component: liquid },
            { tag: "ScaleButton", component: scaled },
            { tag: "GlassButton", component: glass },
            { tag: "PrimaryCtaButton", component: cta },
            { tag: "DialogActionButton", component: action },
            { tag: "LiquidIconButton", component: round },
            { tag: "ToolbarIconButton", component: toolbar },
            { tag: "FloatingActionButton", component: floating },
        ]
    }
    function test_focus_shows_and_return_presses(data) {
        const field = createTemporaryObject(start, testCase)
        const button = createTemporaryObject(data.component, testCase, { x: 150, y: 100 })
        clicks.target = button
        const ring = findChild(button, "focusRing")
        verify(ring !== null, "no focus ring")
        field.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        tryVerify(function() { return button.activeFocus }, 2000, "Tab does not reach the button")
        verify(ring.visible, "the focused button shows no ring")
        keyClick(Qt.Key_Return)
        compare(clicks.count, 1, "Return does not press it")
        keyClick(Qt.Key_Enter)
        compare(clicks.count, 2, "Enter does not press it")

        button.enabled = false
        keyClick(Qt.Key_Return)
        compare(clicks.count, 2, "a disabled button is pressed")
        verify(!ring.visible, "a disabled button shows the ring")

        // A click gives the focus without the ring.
        button.enabled = true
        field.forceActiveFocus()
        mouseClick(button)
        compare(clicks.count, 3)
        if (button.activeFocus) verify(!ring.visible, "a clicked button shows the ring")
    }
}
