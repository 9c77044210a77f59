import QtQuick
import QtTest

// A learner with an imported deck, whose machine cannot reach Wikipedia,
// types a topic in the Generate sub-tab: the model on this machine (the
// local model server, scripted here) writes cards on it straight into the
// deck, cleaned of the script hooks and links a hostile answer may carry.
// Then the learner opens the image-occlusion editor from the same screen.
WholeAppWalk {
    id: walk
    name: "TopicCards"

    // The local model server lists its model; every availability check
    // asks twice (a health check, then the list).
    function queueModelListed(times) {
        for (let i = 0; i < times; ++i)
            firstHour.queueModelReply(JSON.stringify({ models: [{ name: "topic-model" }] }))
    }

    function openGenerate() {
        click("tabButton_trbrain")
        const tab = waitFor("trBrainScreen")
        const bar = waitFor("trBrainTabBar", tab)
        click("underlineTab_generate", bar)
        const screen = waitFor("generateScreen", tab)
        tryVerify(function() { return screen.viewModel.selectedDeckId !== "" }, slow)
        return screen
    }

    function test_cards_on_a_topic_and_the_occlusion_editor() {
        openFreshWindow()
        passFirstRun()
        firstHour.startModelServer("topic-model")
        compare(firstHour.importFixture("anki/ankihub-small.apkg"), "")
        const cardsBefore = firstHour.storedCards().length
        const screen = openGenerate()
        const deckName = screen.viewModel.availableDecks[0].name
        // Every confirmation, kept: a busy machine may take longer to take
        // a picture than the banner stays.
        const confirmations = []
        screen.viewModel.successChanged.connect(function() {
            if (screen.viewModel.successMessage !== "") confirmations.push(screen.viewModel.successMessage)
        })

        // The field looked the topic up and found the machine offline: the
        // model on this machine answers, so it writes the cards.
        queueModelListed(2)
        firstHour.queueModelAnswer([
            "```",
            "TYPE: basic\r",
            "Q: Which organelle makes most of a cell's ATP?\r",
            "A: The mitochondrion<img src=x onerror=alert(1)>\r",
            "",
            "TYPE: cloze",
            "Q: The {{c1::nucleus}} holds the cell's DNA.",
            "",
            "TYPE: mcq",
            "Q: Which structure surrounds every cell?",
            "(A) Cell wall",
            "(B) Cell membrane",
            "(C) Nucleolus",
            "(D) Vacuole",
            "A: <a href=\"javascript:alert(1)\">(B) Cell membrane</a> -- it encloses the cytoplasm.",
            "```"
        ].join("\n"), 8000)
        screen.viewModel.topicCards.offlineTopicFallback("Cell biology")
        const status = waitFor("topicCardsStatus", screen)
        compare(find("topicCardsStatusText", status).text,
                "Writing cards on \u201cCell biology\u201d with the model on this machine\u2026")
        // Another topic cannot be sent while the cards are being written.
        const field = find("smartSourceField", screen)
        screen.reveal(field)
        field.forceActiveFocus()
        type("Ribosomes")
        const button = waitFor("smartSourceButton", screen)  // it fades in with the text
        compare(button.text, "Drafting\u2026")
        compare(button.systemImage, "hourglass")
        verify(!button.enabled)
        shot("topic-cards-writing")

        tryVerify(function() { return !screen.viewModel.topicCards.isLocalAIGenerating }, slow)
        compare(screen.viewModel.error, "")
        compare(confirmations, ["Added 3 cards to " + deckName])
        const banner = find("generateSuccessBanner", screen)
        if (banner) {
            compare(find("generateSuccessText", banner).text, "Added 3 cards to " + deckName)
            tryVerify(function() { return walk.inView(banner) }, 2000, "the confirmation is out of sight")
            shot("topic-cards-added")
        }
        compare(screen.viewModel.topicCards.localAICardsAdded, 3)
        compare(screen.viewModel.topicCards.localAITopic, "")
        compare(screen.viewModel.error, "")
        verify(find("topicCardsStatus", screen) === null)
        // Straight into the deck, nothing left to review.
        compare(screen.viewModel.staging.pendingCount, 0)

        const cards = firstHour.storedCards()
        compare(cards.length, cardsBefore + 3)
        const added = cards.filter(c => c.deck === deckName && c.isNew
                                        && (c.front.indexOf("ATP") >= 0 || c.front.indexOf("nucleus") >= 0
                                            || c.front.indexOf("surrounds every cell") >= 0))
        compare(added.length, 3)
        verify(added.every(c => c.back.indexOf("onerror") < 0 && c.back.indexOf("javascript") < 0),
               JSON.stringify(added))
        verify(added.some(c => c.back.indexOf("(B) Cell membrane") >= 0))
        verify(added.some(c => c.front.indexOf("(D) Vacuole") >= 0))
        // The model was asked with the topic, as a chat of this machine.
        const chats = firstHour.modelRequests().filter(r => r.target === "/api/chat")
        compare(chats.length, 1)
        const prompt = JSON.parse(chats[0].body).messages.map(m => m.content).join("\n")
        verify(prompt.indexOf("Create high-quality flashcards for the topic: Cell biology") >= 0)

        // An answer with nothing usable: the topic stays for another try.
        queueModelListed(2)
        firstHour.queueModelAnswer("I can only talk about cells in general terms.", 0)
        screen.viewModel.topicCards.offlineTopicFallback("Cell biology")
        const problem = waitFor("generateInlineErrorText", screen)
        compare(problem.text, "No usable cards in the model's answer. Try again or rephrase the topic.")
        compare(screen.viewModel.topicCards.localAITopic, "Cell biology")
        compare(firstHour.storedCards().length, cardsBefore + 3)
        screen.reveal(find("generateInlineError", screen))
        shot("topic-cards-nothing-usable")
        screen.viewModel.clearError()

        // Image occlusion: the card editor's occlusion editor, as a sheet,
        // for the chosen deck.
        const entry = find("occlusionEntryButton", screen)
        screen.reveal(entry)
        shot("occlusion-entry")
        click("occlusionEntryButton", screen)
        const sheet = waitFor("occlusionEditorSheet")
        compare(sheet.deckId, screen.viewModel.selectedDeckId)
        shot("occlusion-editor-sheet")
        click("occlusionCancel", sheet)
        tryVerify(function() { return find("occlusionEditorSheet") === null }, slow)

        closeWindow()
    }
}
