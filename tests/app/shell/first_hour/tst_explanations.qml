import QtQuick
import QtTest

// A learner whose old deck is slipping (reviews from 2019, so its recall is
// low now) opens it: the tutor focus explains its hardest card in a sheet
// (waiting lines, the recall gate when the card's tutor mode asks for it,
// the text streaming in from the local model server, a cancel midway that
// keeps the text, the context used, "Ask more" and a follow-up, a slow
// follow-up given up). Links and markup in the model's text open and load
// nothing. "Audit Deck" lists the weak cards, and a card's fix says why it
// cannot run signed out. The statistics screen's weak spots lead to the
// full list.
WholeAppWalk {
    id: walk
    name: "Explanations"

    function requestsTo(target) {
        return firstHour.modelRequests().filter(r => r.target === target).length
    }

    function test_explanations() {
        openFreshWindow()
        passFirstRun()
        const server = firstHour.startModelServer("explain-model")
        // Their old collection, imported (a collection package does not
        // open from the file manager); the decks tab shows it once entered.
        compare(firstHour.importFixture("anki/RandomReviews-21.colpkg"), "")
        click("tabButton_settings")
        click("tabButton_dashboard")
        click("deckNameButton", waitFor("deckList"))
        const deck = waitFor("deckDetailView")
        shot("explain-01-deck")

        // A card's expanded row: its figures, the growth of its interval and,
        // for a failing card, "Fix this card" (signed out, the core refuses
        // it before asking anyone, and says so).
        tryVerify(function() { return deck.viewModel.hardestCardId !== "" }, slow, "no hardest card")
        const cards = find("deckCardList", deck)
        const index = cards.model.findIndex(c => c.id === deck.viewModel.hardestCardId)
        verify(index >= 0, "the hardest card is not on the first page")
        cards.positionViewAtIndex(index, ListView.Beginning)
        const hardest = waitFor("deckCardRow_" + deck.viewModel.hardestCardId, deck)
        settle(hardest)
        mouseClick(find("rowToggle", hardest))
        const panel = waitFor("cardSummary", hardest)
        tryVerify(function() { return find("summary_interval", panel) !== null }, slow)
        verify(/^\d+d$/.test(find("summary_interval", panel).text), find("summary_interval", panel).text)
        verify(/^\d+\.\d\d$/.test(find("summary_ease", panel).text), find("summary_ease", panel).text)
        waitFor("intervalChart", panel)
        const before = firstHour.modelRequests().length
        click("fixThisCardButton", panel)
        const refused = waitFor("fixThisCardError", panel)
        verify(refused.text !== "")
        compare(firstHour.modelRequests().length, before)
        shot("explain-01b-card-summary")
        mouseClick(find("rowToggle", hardest))
        cards.positionViewAtBeginning()

        // The tutor focus opens the sheet for the deck's hardest card.
        const parts = ["", "", "## Recall first\n\n", "**mitochondria** make ATP.\n\n",
                       "- it stores energy\n- cells spend it\n\n", "> one phosphate less\n\n",
                       "| Form | Phosphates |\n|---|---|\n| ATP | 3 |\n| ADP | 2 |\n\n", "```\n  ATP -> ADP\n```\n",
                       "[app](travik://add-friend?code=1) [f](file:///etc/passwd) [j](javascript:alert(1)) ",
                       "<img src=" + server + "/pixel.png> more text ", "and more ", "and more ", "and more ",
                       "and more ", "and more ", "and more ", "and more ", "and more ", "and more ", "and more ",
                       "and more ", "and more ", "and more ", "and more ", "never shown"]
        firstHour.queueModelStream(parts, 1500)
        // With a hardest card to explain, the focus says so and shows its chevron.
        const focus = find("tutorFocusButton", deck)
        compare(focus.Accessible.description, "Opens a tutor explanation for the hardest card")
        verify(find("tutorFocusChevron", focus).visible)
        click("tutorFocusButton", deck)
        const sheet = waitFor("explainOverlay")
        waitFor("explainSkeleton", sheet)
        shot("explain-02-skeleton")

        // The gate is due exactly when the card's profile, read through the
        // core, is in a struggling mode.
        tryVerify(function() { return sheet.viewModel.tutorProfile.mode !== undefined }, slow, "no tutor profile")
        const mode = sheet.viewModel.tutorProfile.mode
        const gated = mode === "remediation" || mode === "struggling"
        tryVerify(function() { return sheet.viewModel.streamingText !== "" }, slow, "nothing streams")
        if (gated) {
            waitFor("explainRevealGate", sheet)
            shot("explain-03-gate")
            click("explainShowMeButton", sheet)
        }
        verify(find("explainRevealGate", sheet) === null)
        waitFor("explainStreaming", sheet)
        tryVerify(function() { return sheet.viewModel.streamingText.indexOf("ATP -> ADP") >= 0 }, slow)
        shot("explain-04-streaming")
        const chunks = sheet.viewModel.streamingText
        verify(find("markdownCode", sheet) !== null, "the fenced block is not code")

        // Cancel midway: the text so far stays, with the marker.
        click("explainStopButton", sheet)
        tryVerify(function() { return !sheet.viewModel.isExplaining }, slow)
        verify(sheet.viewModel.explanation.endsWith("\n\n_(cancelled)_"), sheet.viewModel.explanation)
        verify(sheet.viewModel.explanation.startsWith(chunks))
        verify(sheet.viewModel.explanation.indexOf("never shown") < 0)
        waitFor("explainFinished", sheet)

        // Nothing of the hostile text became a link or a request.
        const prose = []
        const stack = [sheet]
        while (stack.length > 0) {
            const node = stack.shift()
            if (node.objectName === "markdownParagraph") prose.push(node.text)
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        verify(prose.length > 0)
        // The Markdown is drawn, not shown as typed: a heading, a list, a
        // quote and a table, with none of their marks left as text.
        const kinds = []
        for (let i = 0; i < 6; ++i) kinds.push(find("explanationText", sheet).model.block(i).kind)
        compare(kinds, ["heading", "paragraph", "list", "blockQuote", "table", "codeBlock"])
        for (const text of prose) verify(text.indexOf("##") < 0 && text.indexOf("| ") < 0, text)
        for (const text of prose) {
            verify(text.indexOf("<img") < 0, text)
            verify(text.indexOf("travik://") < 0 && text.indexOf("file:") < 0 && text.indexOf("javascript:") < 0, text)
        }

        // What context shaped it.
        click("explainContextLabel", sheet)
        const summary = waitFor("explainContextSummary", sheet)
        verify(summary.text.startsWith("Pulled from ") || summary.text === "No related cards were used for this explanation.",
               summary.text)
        shot("explain-05-context")

        // "Ask more" and a follow-up, answered with markup and a link.
        firstHour.queueModelAnswer("Because the **third** phosphate bond holds the energy. "
                                   + "[x](travik://deck) <img src=" + server + "/reply.png>", 600)
        click("explainAskMoreButton", sheet)
        const chat = waitFor("explainChat", sheet)
        click("explainChatField", chat)
        type("Why ATP?")
        keyClick(Qt.Key_Return)
        waitFor("explainChatDots", chat)
        tryVerify(function() { return sheet.viewModel.chatMessages.length === 2 }, slow, "no reply")
        compare(sheet.viewModel.chatMessages[1].role, "assistant")
        shot("explain-06-chat")
        wait(300)
        compare(requestsTo("/pixel.png"), 0)
        compare(requestsTo("/reply.png"), 0)
        // A reply that keeps the learner waiting can be given up: Stop
        // beside the dots, or Escape in the field. The question stays.
        for (const how of ["stop", "escape"]) {
            firstHour.queueModelStream(["Slowly ", "thinking"], 8000)
            click("explainChatField", chat)
            type("And then?")
            keyClick(Qt.Key_Return)
            waitFor("explainChatDots", chat)
            if (how === "stop") click("explainChatStopButton", chat)
            else keyClick(Qt.Key_Escape)
            tryVerify(function() { return !sheet.viewModel.isSendingChat }, slow, how + " does not give up the reply")
            compare(sheet.viewModel.chatMessages[sheet.viewModel.chatMessages.length - 1].content, "And then?")
            compare(sheet.viewModel.chatError, "")
            verify(find("explainOverlay") !== null, how + " closed the sheet")
        }
        click("explainCloseButton", sheet)
        tryVerify(function() { return find("explainOverlay") === null }, slow)

        // The model server fails: the sheet says so, with "Try Again".
        firstHour.queueModelReply("{\"error\":\"model 'explain-model' not found\"}")
        click("tutorFocusButton", deck)
        const failing = waitFor("explainOverlay")
        waitFor("explainRetryButton", failing)
        verify(find("explainError", failing).text !== "")
        shot("explain-06b-error")
        click("explainCloseButton", failing)
        tryVerify(function() { return find("explainOverlay") === null }, slow)

        // "Audit Deck" lists the deck's weak cards.
        click("deckActionsButton", deck)
        click("auditDeckItem")
        const audit = waitFor("deckAuditView")
        const list = waitFor("deckAuditList", audit)
        tryVerify(function() { return list.count > 0 }, slow, "the audit lists no card")
        verify(find("deckAuditSummary", audit).text.indexOf(" out of ") > 0)
        // The summary card names the audit and where its findings come from.
        const summaryCard = find("deckAuditSummaryCard", audit)
        compare(find("deckAuditEyebrow", summaryCard).text, "DECK AUDIT")
        compare(find("deckAuditHistoryLine", summaryCard).text,
                "Every finding below comes from your own review history \u2014 no guesswork.")
        shot("explain-07-audit")

        // A card's fix: signed out, the core refuses before asking anyone.
        const asked = firstHour.modelRequests().length
        click("weakCardRow", audit)
        const fix = waitFor("remediationProposalView")
        const failed = waitFor("remediationError", fix)
        verify(fix.viewModel.error !== "")
        compare(firstHour.modelRequests().length, asked)
        shot("explain-08-fix-refused")
        click("remediationCloseButton", fix)
        tryVerify(function() { return find("remediationProposalView") === null }, slow)
        click("deckAuditCloseButton", audit)
        tryVerify(function() { return find("deckAuditView") === null }, slow)

        // The statistics screen's weak spots (under its figures), and all of them behind "See all".
        click("tabButton_insights")
        // With a model server set up, Insights first asks before card text
        // goes to it for the index; not now.
        compare(waitFor("dialogTitle").text, "Index your cards?")
        shot("explain-09a-index-consent")
        click("dialogAction_Not Now", waitFor("overlayDialog"))
        tryVerify(function() { return find("overlayDialog") === null }, slow, "the question stays up")
        compare(firstHour.modelRequests().length, asked)
        // The figures above the section load first; until they have, the
        // section (and its "See all") moves down as they arrive.
        const overview = waitFor("insightsOverview")
        tryVerify(function() { return overview.phase !== "loading" && !overview.viewModel.isLoading }, slow,
                  "the statistics keep loading")
        const struggling = waitFor("strugglingSection")
        verify(find("strugglingCount", struggling).text.endsWith(" scanned"))
        const seeAll = waitFor("strugglingSeeAllButton", struggling)
        const page = find("statsPage")
        page.contentY = Math.max(0, Math.min(page.contentHeight - page.height,
                                             seeAll.mapToItem(page.contentItem, 0, 0).y - page.height / 2))
        shot("explain-09-struggling")
        click("strugglingSeeAllButton", struggling)
        const spots = waitFor("weakSpotsView")
        tryVerify(function() { return spots.viewModel.weakCards.length >= 6 }, slow)
        waitFor("weakCardRow", spots)
        shot("explain-10-weak-spots")
    }
}
