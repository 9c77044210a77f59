import QtQuick
import QtTest

// A learner without an account who pointed Travik at a local model server
// in the settings file, as the README says. Settings › AI provider lists
// the server's models and leaves the model as written ("llama3", which the
// server calls "llama3:latest"); Insights builds the knowledge index
// through that server after asking, and the map shows the topics; the AI
// usage section then counts the call made, at no cost.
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

        // Insights asks before card text goes to the model server, then
        // labels the cards through it.
        const labels = {}
        for (const card of firstHour.storedCards()) labels[card.id] = { topic: "Cells::Energy", question_type: "recall" }
        firstHour.queueModelAnswer(JSON.stringify({ labels: labels }), 0)
        click("tabButton_insights")
        const consent = waitFor("overlayDialog")
        verify(find("dialogAction_Index My Cards", consent) !== null)
        click("dialogAction_Index My Cards")
        click("underlineTab_graph")
        const map = waitFor("knowledgeMapView")
        tryVerify(function() { return map.viewModel.isIndexed && map.viewModel.rootTitle === "Topics" }, slow,
                  "the map shows no topics")
        tryVerify(function() { return map.viewModel.treeNodes.some(n => n.name === "Cells") }, slow,
                  "the topic is missing")
        compare(map.viewModel.indexingText, "")
        compare(map.viewModel.indexNeedsModel, false)
        const chat = firstHour.modelRequests().filter(r => r.target === "/api/chat")
        compare(chat.length, 1)
        compare(JSON.parse(chat[0].body).model, "llama3")
        shot("local-ai-map-topics")

        // The usage section counts the call: the server's tokens, no cost.
        click("tabButton_settings")
        openSection("AI usage")
        const usage = waitFor("aiUsageSection")
        tryVerify(function() { return usage.viewModel.hasSummary }, slow)
        compare(usage.viewModel.tokensText, "9 in / 11 out")
        compare(usage.viewModel.costText, "$0.00")
        compare(usage.viewModel.cacheText, "0 / 1")
        shot("local-ai-usage")
        closeWindow()
    }
}
