import QtQuick
import QtTest
import Travik.UI

// A learner with an account fixes a card that keeps failing: their old
// collection in, a sign-up from Settings and the sign-in once its mailed
// link is followed, then on the
// deck screen the hardest card's row, "Fix this card", the tutor's
// proposal from the AI gateway, one proposed card edited, and "Accept
// Edited": the sheet closes and the deck holds the cards as edited.
WholeAppWalk {
    id: walk
    name: "ExplainFix"

    readonly property string email: "fixer-" + Date.now() + "@example.org"
    readonly property string editedFront: "What does ATP store, in one word?"

    function fill(fieldName, text) {
        const field = waitFor(fieldName + "Input")
        field.forceActiveFocus()
        field.selectAll()
        type(text)
    }

    // The form's mode: its switch pressed at `at` of its width, once the
    // panel has come to rest.
    function chooseMode(at, submitText) {
        const modes = waitFor("signInModeSwitch")
        settle(modes)
        mouseClick(modes, modes.width * at, modes.height / 2)
        tryCompare(waitFor("signInSubmitButton"), "text", submitText, slow)
    }

    function signUp() {
        click("tabButton_settings")
        const scroller = waitFor("settingsScroll")
        const header = waitFor("section:Account")
        scroller.contentY = Math.max(0, header.mapToItem(scroller.contentItem, 0, 0).y - 40)
        wait(50)
        mouseClick(header)
        waitFor("accountSection")
        click("signInToBackUpRow")
        waitFor("signInPanel")
        chooseMode(0.75, "Create account")
        fill("emailField", walk.email)
        fill("passwordField", "correct horse")
        click("signInSubmitButton")
        tryVerify(function() {
            const status = find("accountStatusText")
            return status && status.text.indexOf("We sent a confirmation link to " + walk.email) === 0
        }, slow, "the sign-up is not waiting for its link")
        verify(firstHour.followMailedLink(walk.email))
        click("useDifferentEmailButton")
        chooseMode(0.25, "Sign in")
        fill("emailField", walk.email)
        fill("passwordField", "correct horse")
        click("signInSubmitButton")
        waitFor("birthYearMenu")
        tryVerify(function() { return shown(find("birthYearStep")) }, slow, "no birth-year step")
        const menu = find("birthYearMenu")
        menu.currentIndex = 30
        menu.activated(30)
        click("birthYearContinueButton")
        tryVerify(function() { return find("signInPanel") === null }, slow, "the sign-in panel stays")
    }

    function test_acceptEditedFix() {
        firstHour.serveAccountsWithGateway()
        openFreshWindow()
        passFirstRun()
        compare(firstHour.importFixture("anki/RandomReviews-21.colpkg"), "")
        signUp()
        const uid = firstHour.accountUserId()
        verify(uid !== "local", "not signed in")
        tryVerify(function() { return firstHour.deckCount(uid) > 0 }, slow, "the collection is not the user's")

        click("tabButton_dashboard")
        click("deckNameButton", waitFor("deckList"))
        const deck = waitFor("deckDetailView")
        tryVerify(function() { return deck.viewModel.hardestCardId !== "" }, slow, "no hardest card")
        const cards = find("deckCardList", deck)
        const index = cards.model.findIndex(c => c.id === deck.viewModel.hardestCardId)
        verify(index >= 0, "the hardest card is not on the first page")
        cards.positionViewAtIndex(index, ListView.Beginning)
        const hardest = waitFor("deckCardRow_" + deck.viewModel.hardestCardId, deck)
        settle(hardest)
        mouseClick(find("rowToggle", hardest))
        const panel = waitFor("cardSummary", hardest)
        waitFor("fixThisCardButton", panel)
        // The fix's wand, a glyph of the symbol font.
        const wand = find("fixThisCardSymbol", panel)
        compare(wand.name, "wand.and.stars")
        verify(TravikSymbols.isKnown(wand.name), "the fix's symbol has no glyph")
        // The card's sides, whole, above its figures.
        const sideFront = find("text", waitFor("summaryFront", panel))
        verify(sideFront.text !== "" && !sideFront.truncated, "the summary's front is cut or empty")
        verify(!find("text", waitFor("summaryBack", panel)).truncated, "the summary's back is cut")
        shot("fix-01-card-summary")

        // The tutor's proposal, as the gateway's model answers it.
        firstHour.queueGatewayAnswer(JSON.stringify({
            diagnosis: "atomicity",
            rationale: "Two facts share one card.",
            cards: [{ front: "What does ATP store?", back: "Energy", card_type: "basic", kind: "rewrite_of" },
                    { front: "What is ADP?", back: "ATP minus a phosphate", card_type: "basic", kind: "new" }]
        }), 3000)
        click("fixThisCardButton", panel)
        // While the model thinks: a spinner before "Analyzing…", the button
        // out of reach.
        const fixButton = find("fixThisCardButton", panel)
        tryVerify(function() { return find("fixThisCardSpinner", panel) !== null }, slow, "no spinner while analyzing")
        verify(find("fixThisCardSpinner", panel).running)
        compare(find("fixThisCardText", panel).text, "Analyzing\u2026")
        verify(!fixButton.enabled)
        compare(fixButton.Accessible.name, "Analyzing card. Please wait.")
        shot("fix-01-analyzing")
        const fix = waitFor("remediationProposalView")
        tryVerify(function() { return fix.phase === "proposal" }, slow,
                  "no proposal: " + fix.viewModel.error)
        compare(firstHour.gatewayRequests(), 1)
        waitFor("remediationDiagnosisChip", fix)
        shot("fix-02-proposal")

        // The first proposed card, edited: "Done" keeps the trimmed text.
        const proposed = waitFor("proposedCardPanel", fix)
        compare(find("proposedCardEditButton", proposed).Accessible.name, "Edit proposed card 1")
        compare(find("remediationAcceptButton", fix).Accessible.name, "Accept proposed cards")
        click("proposedCardEditButton", proposed)
        const front = waitFor("proposedCardFrontEditor", proposed)
        compare(front.Accessible.name, "Front text editor")
        compare(find("proposedCardBackEditor", proposed).Accessible.name, "Back text editor")
        front.forceActiveFocus()
        front.selectAll()
        type("  " + walk.editedFront + " ")
        shot("fix-03-editor")
        click("proposedCardDoneButton", proposed)
        tryCompare(waitFor("proposedCardFront", fix), "text", walk.editedFront, slow)
        tryCompare(find("remediationAcceptButton", fix), "text", "Accept Edited", slow)
        compare(find("remediationAcceptButton", fix).Accessible.name, "Accept edited cards")
        shot("fix-04-edited")

        click("remediationAcceptButton", fix)
        tryVerify(function() { return find("remediationProposalView") === null }, slow, "the sheet stays open")
        const stored = firstHour.deckCards(deck.viewModel.deckId)
        verify(stored.some(c => c.front === walk.editedFront), JSON.stringify(stored.map(c => c.front)))
        verify(stored.some(c => c.front === "What is ADP?" && c.back === "ATP minus a phosphate"))
        compare(firstHour.gatewayRequests(), 1)
        // The deck screen shows the cards as they are now.
        tryVerify(function() { return cards.model.some(c => c.front === walk.editedFront) }, slow,
                  "the deck screen still shows the old cards")
        shot("fix-05-accepted")
    }
}
