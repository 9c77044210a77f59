import QtQuick
import QtQuick.Controls
import QtTest

// A deck's own tools, reached from its screen as a learner reaches them:
// "Generate with AI" in its header opens card generation for this deck, the
// deck menu's "Image Occlusion" opens the occlusion editor on its start
// panel, a secondary click on a card in review opens the card actions (the
// card's flag checked, "Speak"), and a life-drain run flashes "COMBO ×n" in
// the middle after two right answers in a row.
WholeAppWalk {
    id: walk
    name: "DeckTools"

    function test_deck_tools() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.createDeckWithCards(firstHour.accountUserId(), "Anatomy", 4))
        // The decks tab reads the new deck once entered again.
        click("tabButton_settings")
        click("tabButton_dashboard")
        click("deckNameButton", waitFor("deckList"))
        let deck = waitFor("deckDetailView")
        tryVerify(function() { return deck.viewModel.displayName === "Anatomy" }, slow)
        const deckId = deck.viewModel.deckId
        verify(deckId !== "")

        // "Generate with AI": card generation with this deck as the target.
        click("generateWithAiButton", deck)
        const generate = waitFor("generateScreen")
        compare(generate.viewModel.selectedDeckId, deckId)
        const target = waitFor("targetDeckPicker", generate)
        compare(target.selection, deckId)
        shot("deck-tools-01-generate")
        click("backButton")
        deck = waitFor("deckDetailView")

        // "Image Occlusion" from the deck menu: the editor's start panel with
        // both ways of making regions.
        click("deckActionsButton", deck)
        click("imageOcclusionItem")
        const sheet = waitFor("occlusionEditorSheet")
        compare(sheet.deckId, deckId)
        const start = waitFor("occlusionStart", sheet)
        waitFor("chooseImage", start)
        const ways = textsUnder(waitFor("occlusionWays", start))
        verify(ways.indexOf("Draw manually") >= 0, ways)
        verify(ways.indexOf("AI auto-detect") >= 0, ways)
        compare(waitFor("occlusionTitle", sheet).text, "Image Occlusion")
        // The start panel sits in the middle of the editor, at both sizes.
        for (const size of [[1440, 900], [800, 600]]) {
            window.width = size[0]
            window.height = size[1]
            tryVerify(function() { return Math.abs(middleX(find("occlusionWays", sheet)) - middleX(sheet)) < 2 }, slow,
                      "the ways of making regions sit off the middle at " + size[0] + "x" + size[1] + ": "
                      + middleX(find("occlusionWays", sheet)) + " against " + middleX(sheet))
        }
        window.width = 1440
        window.height = 900
        shot("deck-tools-02-occlusion-start")
        click("occlusionCancel", sheet)
        tryVerify(function() { return find("occlusionEditorSheet") === null }, slow, "the occlusion editor stays open")

        // A secondary click on the card: the card actions, as the header's
        // menu has them. A flag chosen there is the checked one next time.
        click("reviewDeckButton", deck)
        let view = waitFor("reviewSessionView")
        waitForCard(view)
        const menu = openCardMenu(view)
        for (const item of ["editCardItem", "speakItem", "suspendCardItem"]) waitFor(item)
        // Where no speech engine or voice is installed, the item says so
        // and choosing it shows why; elsewhere it reads the card.
        const speechReason = view.viewModel.card.speechUnavailableReason()
        compare(find("speakItem").text, speechReason === "" ? "Speak" : "Speak (not available)")
        shot("deck-tools-03-card-menu")
        // Nothing is being said: "Speak" starts it and the menu closes.
        click("speakItem")
        tryVerify(function() { return !menu.visible }, slow, "the card menu stays open after Speak")
        if (speechReason !== "") {
            tryCompare(waitFor("toastMessage"), "text", speechReason, slow)
            shot("deck-tools-03b-no-speech")
        }
        openCardMenu(view)
        verify(find("flagItem_0") === null, "the flag list opens unasked")
        mouseClick(submenuEntry(menu, "flagMenu"))
        tryVerify(function() { return find("flagItem_0") !== null }, slow, "the flag list does not open")
        verify(find("flagItem_0").marked, "an unflagged card does not have No Flag checked")
        shot("deck-tools-04-flag-list")
        click("flagItem_2")
        tryVerify(function() { return view.viewModel.card.currentCard.flag === 2 }, slow, "the flag is not set")
        openCardMenu(view)
        mouseClick(submenuEntry(menu, "flagMenu"))
        tryVerify(function() { return find("flagItem_2") !== null }, slow)
        verify(find("flagItem_2").marked, "the card's flag is not checked")
        for (const value of [0, 1, 3, 4]) verify(!find("flagItem_" + value).marked, "flag " + value + " is checked")
        // Escape closes the flag list, then the menu.
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return find("flagItem_2") === null }, slow, "Escape leaves the flag list open")
        verify(menu.visible, "Escape closed the whole menu at once")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return !menu.visible }, slow, "the card menu does not close")
        click("closeButton", view)  // nothing rated: it ends without asking
        tryVerify(function() { return find("reviewSessionView") === null }, slow, "the session does not close")

        // Life drain: two right answers in a row flash "COMBO ×2".
        deck = waitFor("deckDetailView")
        click("lifeDrainSwitch", deck)
        tryVerify(function() { return find("reviewDeckButton", deck).text === "\u2665 Life Drain" }, slow)
        click("reviewDeckButton", deck)
        view = waitFor("reviewSessionView")
        tryVerify(function() { return view.viewModel.lifeDrainMode }, slow, "the run is not a life-drain run")
        const combo = findAny("comboCounter", waitFor("lifeDrainOverlay", view))
        let brightest = 0
        combo.opacityChanged.connect(function() { brightest = Math.max(brightest, combo.opacity) })
        for (let answer = 0; answer < 2; ++answer) {
            waitForCard(view)
            const index = view.viewModel.card.currentIndex
            keyClick(Qt.Key_Space)
            tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow, "space does not reveal")
            keyClick("3")
            tryVerify(function() { return view.viewModel.card.currentIndex !== index }, slow, "3 does not rate")
        }
        compare(view.viewModel.feedback.combo, 2)
        tryVerify(function() { return brightest > 0.5 }, slow, "the combo counter never flashes")
        tryVerify(function() { return combo.opacity === 0 }, slow, "the combo counter stays")
        verify(combo.visible)
        compare(findAny("comboCounterText", combo).text, "COMBO \u00D72")
        // The flash is over by the time a picture is taken: the counter is
        // held up for the picture, then left as the run had it.
        combo.opacity = 1
        shot("deck-tools-05-combo")
        combo.opacity = 0
        closeWindow()
    }

    // ---- steps --------------------------------------------------------

    function waitForCard(view) {
        tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount > 0 }, slow)
        const content = waitFor("cardContentView", view)
        tryVerify(function() { return content.questionRenderCount > 0 && view.cardOpacity === 1 }, slow,
                  "the card never shows")
    }
    // A secondary click on the middle of the card; the menu, once open
    // where the click was.
    function openCardMenu(view) {
        const area = waitFor("cardTapArea", view)
        settle(area)
        const at = area.mapToItem(null, area.width / 2, Math.min(area.height / 2, 40))
        mouseClick(area, area.width / 2, Math.min(area.height / 2, 40), Qt.RightButton)
        const menu = findAny("cardActionsMenu", view)
        tryVerify(function() { return menu.opened }, slow, "a secondary click opens no card menu")
        const corner = menu.parent.mapToItem(null, menu.x, menu.y)
        verify(Math.abs(corner.x - at.x) < 24 && Math.abs(corner.y - at.y) < 24,
               "the card menu opens at " + corner.x + "," + corner.y + ", the click was at " + at.x + "," + at.y)
        return menu
    }
    // The entry of `menu` that opens its submenu named `name`, at rest.
    function submenuEntry(menu, name) {
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (!item || !item.subMenu || item.subMenu.objectName !== name) continue
            settle(item)
            return item
        }
        fail("the menu has no entry for " + name)
    }
    function middleX(item) { return item.mapToItem(null, item.width / 2, 0).x }
    // The texts shown under `root`.
    function textsUnder(root) {
        const texts = []
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.shift()
            if (typeof node.text === "string" && shown(node)) texts.push(node.text)
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return texts
    }
    // An object named `name` under `root`, shown or not (a menu before it
    // opens, the counter between its flashes).
    function findAny(name, root) {
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.shift()
            if (node.objectName === name) return node
            const children = node.data || node.children || []
            for (let i = 0; i < children.length; ++i) stack.push(children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        fail("nothing named " + name)
    }
}
