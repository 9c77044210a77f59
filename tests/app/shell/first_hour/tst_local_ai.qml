import QtQuick
import QtTest

// A learner without an account who pointed Travik at a local model server
// in the settings file, as the README says. Settings › AI provider lists
// the server's models and leaves the model as written ("llama3", which the
// server calls "llama3:latest"); a card explained in the tutor tab shows
// its Markdown drawn, and so does the follow-up's reply; Insights builds
// the knowledge index through that server after asking, and the map shows
// the topics; the AI usage section then counts the calls made, at no cost,
// and counts anew each time it is opened.
WholeAppWalk {
    id: walk
    name: "LocalAi"

    function openSection(title) {
        const header = waitFor("section:" + title)
        const scroller = find("settingsScroll")
        scroller.contentY = Math.max(0, Math.min(header.mapToItem(scroller.contentItem, 0, 0).y - 40,
                                                 scroller.contentHeight - scroller.height))
        tryVerify(function() { return inView(header) }, slow, title + " stays out of view")
        mouseClick(header)
    }

    // The kinds of the Markdown blocks `text` (an ExplainMarkdownText) draws.
    function blockKinds(text) {
        const kinds = []
        for (let i = 0; i < text.model.count; ++i) kinds.push(text.model.block(i).kind)
        return kinds
    }
    // Every item named `name` under `root`, shown or not.
    function allNamed(root, name) {
        const found = []
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.shift()
            if (node.objectName === name) found.push(node)
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        return found
    }

    function test_local_ai() {
        openFreshWindow()
        passFirstRun()
        firstHour.startModelServer("llama3")
        verify(firstHour.createDeckWithCards("local", "Biology", 3))

        // Settings › AI provider: the model stays as written.
        firstHour.queueModelReply(JSON.stringify({ models: [{ name: "aaa-tiny:latest" }, { name: "llama3:latest" }] }))
        click("tabButton_settings")
        openSection("AI provider")
        const provider = waitFor("aiProviderSection")
        tryVerify(function() {
            return !provider.viewModel.isLoadingModels && provider.viewModel.availableModels.length === 2
        }, slow, "the server's models are not listed")
        compare(provider.viewModel.selectedModel, "llama3")
        compare(waitFor("aiModelPicker", provider).currentText, "llama3:latest")
        compare(firstHour.storedSetting("ai_model"), "llama3")
        shot("local-ai-provider")

        // The tutor tab explains a card through the server: the Markdown is
        // drawn as blocks, none of its marks left as text.
        click("tabButton_trbrain")
        const screen = waitFor("trBrainScreen")
        const bar = waitFor("trBrainTabBar", screen)
        click("underlineTab_explain", bar)
        const picker = waitFor("explainPicker", screen)
        firstHour.queueModelStream(["## Cell energy\n\n", "Cells make **ATP**.\n\n", "- it stores energy\n- cells spend it\n\n",
                                    "> one phosphate less\n\n", "| Form | Phosphates |\n|---|---|\n| ATP | 3 |\n"], 20)
        click("explainCardRow", picker)
        const sheet = waitFor("explainOverlay")
        tryVerify(function() { return sheet.viewModel.tutorProfile.mode !== undefined }, slow, "no tutor profile")
        tryVerify(function() { return find("explainRevealGate", sheet) !== null || find("explainFinished", sheet) !== null },
                  slow, "the explanation never ends")
        if (find("explainRevealGate", sheet) !== null) click("explainShowMeButton", sheet)
        const finished = waitFor("explainFinished", sheet)
        compare(blockKinds(find("explanationText", finished)), ["heading", "paragraph", "list", "blockQuote", "table"])
        for (const text of allNamed(finished, "markdownParagraph").map(p => p.text)) verify(!/##|\| |^- |^> /.test(text), text)
        shot("local-ai-explanation")

        // A follow-up's reply is drawn the same way; the question carries
        // the explanation it asks about.
        firstHour.queueModelAnswer("## Why\n\n- the **third** bond\n- holds the energy", 0)
        click("explainAskMoreButton", sheet)
        const chat = waitFor("explainChat", sheet)
        click("explainChatField", chat)
        type("Why ATP?")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return sheet.viewModel.chatMessages.length === 2 }, slow, "no reply")
        let reply = null
        tryVerify(function() {
            reply = allNamed(chat, "chatBubbleText").find(t => t.raw.startsWith("## Why")) || null
            return reply !== null
        }, slow, "the reply is not shown")
        compare(blockKinds(reply), ["heading", "list"])
        // The explanation's table and list get the chat's width, not that of
        // the text's longest typed line.
        const explained = allNamed(chat, "chatBubbleText").find(t => t.raw.startsWith("## Cell energy"))
        verify(explained.width > find("explainChatList", chat).width / 2, "the explanation's bubble is squeezed: " + explained.width)
        const asked = firstHour.modelRequests().filter(r => r.target === "/api/chat" && r.body.indexOf("Why ATP?") >= 0)
        compare(asked.length, 1)
        verify(asked[0].body.indexOf("one phosphate less") >= 0, "the follow-up leaves out the explanation")
        shot("local-ai-explain-chat")

        click("explainCloseButton", sheet)
        tryVerify(function() { return find("explainOverlay") === null }, slow)

        // Insights asks before card text goes to the model server, then
        // labels the cards through it.
        const labels = {}
        for (const card of firstHour.storedCards()) labels[card.id] = { topic: "Cells > Energy", question_type: "recall" }
        firstHour.queueModelAnswer(JSON.stringify({ labels: labels }), 0)
        click("tabButton_insights")
        const consent = waitFor("overlayDialog")
        waitFor("dialogAction_Index My Cards", consent)
        shot("local-ai-index-consent")
        click("dialogAction_Index My Cards", consent)
        click("underlineTab_graph")
        const map = waitFor("knowledgeMapView")
        tryVerify(function() { return map.viewModel.isIndexed && map.viewModel.rootTitle === "Topics" }, slow,
                  "the map shows no topics")
        tryVerify(function() { return map.viewModel.treeNodes.some(n => n.name === "Cells") }, slow,
                  "the topic is missing")
        compare(map.viewModel.indexingText, "")
        compare(map.viewModel.indexNeedsModel, false)
        const labelling = firstHour.modelRequests().filter(r => r.target === "/api/chat" && r.body.indexOf("Cards to label") >= 0)
        compare(labelling.length, 1)
        compare(JSON.parse(labelling[0].body).model, "llama3")
        shot("local-ai-map-topics")

        // The usage section counts the three calls: the server's tokens,
        // no cost.
        click("tabButton_settings")
        openSection("AI usage")
        const usage = waitFor("aiUsageSection")
        tryVerify(function() { return usage.viewModel.hasSummary }, slow)
        compare(usage.viewModel.tokensText, "27 in / 33 out")
        compare(usage.viewModel.costText, "$0.00")
        compare(usage.viewModel.cacheText, "0 / 3")
        shot("local-ai-usage")

        // Closed, a call is made elsewhere, opened again: the new figures.
        mouseClick(find("section:AI usage"))
        tryVerify(function() { return !usage.visible }, slow)
        compare(firstHour.recordCostEvent(100, 20, 7, true), "")
        mouseClick(find("section:AI usage"))
        tryVerify(function() { return usage.viewModel.tokensText === "127 in / 53 out" }, slow,
                  "the figures of the first opening stay: " + usage.viewModel.tokensText)
        compare(usage.viewModel.costText, "$0.07")
        compare(usage.viewModel.cacheText, "1 / 4")
        closeWindow()
    }
}
