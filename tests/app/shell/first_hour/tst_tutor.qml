import QtQuick
import QtTest

// A new learner opens the tutor tab: it opens on Generate; in Chat they ask
// the local model server (scripted here) about their cards, read the
// answer's heading, list, table and code, break a line with Shift+Return,
// start a new chat while a reply is still out, and pick a card of an
// imported deck to explain. Links and markup of the answer open and load
// nothing.
WholeAppWalk {
    id: walk
    name: "Tutor"

    function assistantText(bubble) {
        return bubble.Accessible.name
    }
    // Waits until the model server has taken a question after the `before`
    // it had: a turn given up before then would leave its scripted reply
    // for the next question.
    function waitUntilAsked(before) {
        tryVerify(function() { return firstHour.modelRequests().length > before }, slow,
                  "the question never reached the model server")
    }

    function test_the_tutor_tab() {
        openFreshWindow()
        passFirstRun()
        const server = firstHour.startModelServer("tutor-model")
        compare(firstHour.importFixture("anki/ankihub-small.apkg"), "")

        click("tabButton_trbrain")
        const screen = waitFor("trBrainScreen")
        waitFor("generateScreen", screen)
        shot("tutor-generate")

        // The sub-tab bar: Chat, Generate, Explain, one third each.
        const bar = waitFor("trBrainTabBar", screen)
        click("underlineTab_chat", bar)
        waitFor("chatEmptyState", screen)
        shot("tutor-chat-empty")

        // Thinking, chosen in the tab, shows in the chat's working line.
        click("effortPickerButton", screen)
        picture("tutor-effort-menu")
        click("effortItem_thinking")
        tryVerify(function() { return find("effortPickerButton", screen).Accessible.name === "Effort: Thinking" }, slow)

        const answer = "## Mitochondria\n\nThe **powerhouse** of the cell. "
                     + "[site](https://example.org) [add](travik://add-friend?code=1) "
                     + "[f](file:///etc/passwd) [j](javascript:alert(1))\n\n"
                     + "- makes ATP\n- has its own DNA\n\n"
                     + "| Part | Role |\n|---|---|\n| Matrix | |\n| Cristae | folds |\n\n"
                     + "```python\nprint(\"atp\")\n```\n\n"
                     + "<img src=" + server + "/x> <script>alert(1)</script>"
        firstHour.queueModelAnswer(answer, 1500)

        const input = click("chatInput", screen)
        type("What do mitochondria do?")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        type("Short please")
        compare(input.text, "What do mitochondria do?\nShort please")
        keyClick(Qt.Key_Return)
        compare(input.text, "")
        waitFor("chatWorkingRow", screen)
        compare(find("chatStatusPhrase", screen).text, "Thinking it through…")
        const bubble = waitFor("tutorBubble", screen)
        verify(assistantText(bubble).startsWith("TrBrain: ## Mitochondria"))
        tryVerify(function() { return find("chatWorkingRow", screen) === null }, slow)
        compare(find("chatStatusPhrase", screen).text, "Answers grounded in your decks")
        shot("tutor-chat-answer")
        // The line broken with Shift+Return stays broken in the learner's bubble.
        const question = find("markdownParagraph", find("userBubble", screen))
        verify(question.text.indexOf("<br>") > 0, question.text)
        verify(question.lineCount >= 2, question.lineCount)

        // The question went to the local model server; nothing of the
        // answer was fetched from it.
        const requests = firstHour.modelRequests()
        verify(requests.some(r => r.target === "/api/chat" && r.body.indexOf("Short please") >= 0))
        verify(!requests.some(r => r.target === "/x"))

        // New chat while a reply is out: that turn ends, and the chat stays
        // empty.
        firstHour.queueModelAnswer("late answer", 1500)
        const asked = firstHour.modelRequests().length
        click("chatInput", screen)
        type("One more")
        keyClick(Qt.Key_Return)
        waitFor("chatWorkingRow", screen)
        waitUntilAsked(asked)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        waitFor("chatEmptyState", screen)
        compare(find("chatWorkingRow", screen), null)
        compare(find("tutorBubble", screen), null)
        // The next question is the only one out: its bubble shows at once,
        // the field empties, and it is answered.
        firstHour.queueModelAnswer("The second answer.", 0)
        click("chatInput", screen)
        type("Second question")
        keyClick(Qt.Key_Return)
        compare(find("chatInput", screen).text, "")
        waitFor("userBubble", screen)
        const second = waitFor("tutorBubble", screen)
        tryVerify(function() { return find("chatWorkingRow", screen) === null }, slow)
        verify(assistantText(second).indexOf("The second answer.") >= 0, assistantText(second))
        compare(find("chatMessageList", screen).count, 2)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        waitFor("chatEmptyState", screen)

        // A reply that keeps the learner waiting can be given up: Escape in
        // the field, or Stop in the working row. The question stays.
        firstHour.queueModelStream(["Slowly ", "thinking"], 8000)
        let before = firstHour.modelRequests().length
        click("chatInput", screen)
        type("Take your time")
        keyClick(Qt.Key_Return)
        waitFor("chatWorkingRow", screen)
        waitUntilAsked(before)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return find("chatWorkingRow", screen) === null }, slow)
        compare(find("chatMessageList", screen).count, 1)
        firstHour.queueModelStream(["Slowly ", "again"], 8000)
        before = firstHour.modelRequests().length
        click("chatInput", screen)
        type("And again")
        keyClick(Qt.Key_Return)
        shot("tutor-chat-waiting")
        waitUntilAsked(before)
        click("chatStopButton", screen)
        tryVerify(function() { return find("chatWorkingRow", screen) === null }, slow)
        compare(find("chatMessageList", screen).count, 2)
        compare(find("tutorBubble", screen), null)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        waitFor("chatEmptyState", screen)

        // A failed answer: the error banner, in the core's words.
        click("chatInput", screen)
        type("Anyone there?")
        keyClick(Qt.Key_Return)
        const banner = waitFor("chatErrorBanner", screen)
        tryVerify(function() { return find("chatStatusPhrase", screen).text === "That one didn't go through." }, slow)
        shot("tutor-chat-error")
        keyClick(Qt.Key_K, Qt.ControlModifier)
        waitFor("chatEmptyState", screen)

        // A chat near the model's context window offers "Compact", which
        // puts the model's summary in place of the older messages.
        for (let i = 0; i < 4; ++i) {
            firstHour.queueModelAnswer("Answer " + i, 0)
            click("chatInput", screen)
            type("Question " + i)
            keyClick(Qt.Key_Return)
            tryVerify(function() { const list = find("chatMessageList", screen); return list && list.count === 2 * (i + 1) }, slow)
        }
        firstHour.queueModelAnswer(("Cells divide and grow in many ways. ".repeat(25) + "\n\n").repeat(120), 0)
        click("chatInput", screen)
        type("Tell me everything")
        keyClick(Qt.Key_Return)
        const chatList = find("chatMessageList", screen)
        tryVerify(function() { return chatList.count === 10 }, slow)
        waitFor("compactionBanner", screen)
        shot("tutor-chat-compaction")
        firstHour.queueModelAnswer("The learner asked four questions about cells.", 0)
        click("compactButton", screen)
        tryVerify(function() { return chatList.count === 9 }, slow)
        tryVerify(function() { return find("compactionBanner", screen) === null }, slow)
        keyClick(Qt.Key_K, Qt.ControlModifier)
        waitFor("chatEmptyState", screen)

        // A runaway answer of deeply nested quotes is cut where an
        // explanation is, with the same note, and drawn a slice at a time.
        let huge = ""
        while (huge.length < 300 * 1024) huge += ">".repeat(40) + " deeper and deeper\n"
        firstHour.queueModelAnswer(huge, 0)
        firstHour.queueModelAnswer("A summary of the long answer.", 0)  // should the chat compact itself
        const chatPanel = find("chatPanel", screen)
        click("chatInput", screen)
        type("Go deep")
        keyClick(Qt.Key_Return)
        const cut = waitFor("tutorBubble", screen)
        tryVerify(function() { return find("chatWorkingRow", screen) === null && !chatPanel.viewModel.isCompacting }, slow)
        verify(assistantText(cut).endsWith("longer than Travik shows.)_"), assistantText(cut).slice(-120))
        shot("tutor-chat-cut")
        keyClick(Qt.Key_K, Qt.ControlModifier)
        waitFor("chatEmptyState", screen)

        // Explain: the imported deck's cards, searched, and one explained.
        click("underlineTab_explain", bar)
        const picker = waitFor("explainPicker", screen)
        waitFor("explainCardRow", picker)
        shot("tutor-explain-picker")
        click("explainSearchField", picker)
        type("cloze")
        tryVerify(function() { return find("explainCardList", picker).count === 1 }, slow)
        click("explainCardRow", picker)
        waitFor("explainOverlay")
        shot("tutor-explain-sheet")
        click("explainCloseButton")
        tryVerify(function() { return find("explainOverlay") === null }, slow)

        // The two AI sections the settings screen embeds: test the server,
        // which lacks the configured model: its first model is chosen and
        // saved, so the next call asks for one it has. This month's usage
        // counts the calls made above, and two more recorded costs add to it.
        const tags = JSON.stringify({ models: [{ name: "first-model" }, { name: "second-model" }] })
        firstHour.queueModelReply(tags)
        firstHour.queueModelReply(tags)
        screen.navigation.push("aiProviderSettings")
        const provider = waitFor("aiProviderSection")
        tryVerify(function() { return !provider.viewModel.isLoadingModels }, slow)
        click("aiTestConnection", provider)
        tryVerify(function() { return find("aiStatusText", provider).text === "Connected" }, slow)
        compare(provider.viewModel.selectedModel, "first-model")
        compare(provider.viewModel.availableModels, ["first-model", "second-model"])
        compare(firstHour.storedSetting("ai_model"), "first-model")
        waitFor("aiModelPicker", provider)
        shot("tutor-ai-provider")
        screen.navigation.back()

        // This month's usage: the calls made above (each counted, at no cost on
        // the local server) and two recorded costs.
        compare(firstHour.recordCostEvent(1200, 34, 5, false), "")
        compare(firstHour.recordCostEvent(1000, 66, 1229, true), "")
        screen.navigation.push("aiUsageSettings")
        const usage = waitFor("aiUsageSection")
        tryVerify(function() { return usage.viewModel.hasSummary }, slow)
        const figures = function(text) { return text.split(" ").filter(w => /^[0-9]+$/.test(w)).map(Number) }
        const tokens = figures(usage.viewModel.tokensText)
        verify(tokens[0] > 2200 && tokens[1] > 100, "the calls' tokens are not counted: " + usage.viewModel.tokensText)
        compare(usage.viewModel.costText, "$12.34")
        const cache = figures(usage.viewModel.cacheText)
        compare(cache[0], 1)
        verify(cache[1] > 2, "the chat's calls are not counted: " + usage.viewModel.cacheText)
        shot("tutor-ai-usage")
        screen.navigation.back()

        closeWindow()
    }
}
