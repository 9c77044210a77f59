import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Tutor

// The chat panel on its own, without a database: starter prompts fill the
// field, Shift+Return breaks the line, blank text sends nothing, and a send
// without a database shows the question with the error.
TestCase {
    id: testCase
    name: "ChatPanel"
    width: 900
    height: 700
    visible: true
    when: windowShown

    Component {
        id: panel
        ChatPanelView {
            width: 900
            height: 700
            viewModel: ChatViewModel { services: testServices }
        }
    }

    function test_prompts_keys_and_a_send_without_a_database() {
        const view = createTemporaryObject(panel, testCase)
        const input = findChild(view, "chatInput")
        const send = findChild(view, "sendButton")
        verify(findChild(view, "chatEmptyState").visible)
        verify(!send.enabled)

        input.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)  // blank: nothing is sent
        compare(view.viewModel.messageCount, 0)

        const prompt = findChild(view, "starterPrompt")
        mouseClick(prompt)
        compare(view.viewModel.inputText, "Quiz me on my weakest cards")
        compare(view.viewModel.messageCount, 0)

        input.forceActiveFocus()
        input.cursorPosition = input.length
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        keyClick(Qt.Key_A)
        compare(view.viewModel.inputText, "Quiz me on my weakest cards\na")
        verify(send.enabled)

        keyClick(Qt.Key_Return)
        compare(view.viewModel.inputText, "")
        compare(view.viewModel.messageCount, 1)
        compare(view.viewModel.error, "Database not available")
        verify(findChild(view, "chatErrorBanner").visible)
        compare(findChild(view, "chatStatusPhrase").text, "That one didn't go through.")

        keyClick(Qt.Key_K, Qt.ControlModifier)
        compare(view.viewModel.messageCount, 0)
        compare(view.viewModel.error, "")
        verify(findChild(view, "chatEmptyState").visible)
    }
}
