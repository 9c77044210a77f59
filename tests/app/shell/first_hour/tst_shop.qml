import QtQuick
import QtQuick.Controls
import QtTest

// A new learner in the gem shop of the real window: the empty shop, then
// with 400 gems earned a Graduation Cap bought and worn (the bar's mascot
// wears it too), a Party Hat that takes the cap's place, Double Gems used
// (its countdown still there after another tab), and a streak freeze that
// only the streak spends. Balance, bar badge and store agree throughout; at
// 5 gems nothing can be bought. The starter shelf installs a deck from a
// local server and shows "Download Failed" for one whose digest is wrong.
WholeAppWalk {
    id: walk
    name: "Shop"

    function openShop() {
        click("tabButton_shop")
        return waitFor("shopView")
    }
    function scrollTo(name) {
        const item = waitFor(name)
        const scroller = find("shopScroll")
        const y = item.mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(y - 120, scroller.contentHeight - scroller.height))
        wait(50)
        return item
    }
    function clickInShop(name) {
        scrollTo(name)
        return click(name)
    }
    function balanceIs(gems) {
        tryCompare(waitFor("shopGems"), "text", String(gems), slow)
        tryCompare(firstHour.app.appState, "gems", gems, slow)
        compare(firstHour.storedGems(), gems)
    }
    function buy(item, title, remaining) {
        clickInShop("buy_" + item)
        tryCompare(waitFor("dialogTitle"), "text", title, slow)
        compare(dialogMessage(), "After purchase: " + remaining + " gems remaining")
        click("dialogAction_Buy")
        tryVerify(function() { return find("dialogCard") === null }, slow)
    }
    function dialogMessage() {
        return waitFor("dialogMessage").contentItem.children[0].text
    }
    function worn() {
        return firstHour.app.appState.mascot.equippedAccessories
    }

    function test_a_shop() {
        openFreshWindow()
        passFirstRun()
        openShop()
        compare(waitFor("dressingRoomTitle").text, "Dress me up!")
        waitFor("starterDownload_usmle")  // without a server, the decks the application carries
        compare(find("starterShelfUnavailable"), null)
        verify(!waitFor("buy_party_hat").enabled, "nothing is affordable at 0 gems")
        shot("shop-01-new-learner")

        verify(firstHour.awardGems(400))
        click("shopRefresh")
        balanceIs(400)

        // A Graduation Cap, bought and worn.
        clickInShop("buy_grad_cap")
        tryCompare(waitFor("dialogTitle"), "text", "Buy Graduation Cap for 150 gems?", slow)
        compare(dialogMessage(), "After purchase: 250 gems remaining")
        shot("shop-02-purchase-dialog")
        click("dialogAction_Buy")
        tryVerify(function() { return find("dialogCard") === null }, slow)
        balanceIs(250)
        clickInShop("equip_grad_cap")
        tryCompare(waitFor("dressingRoomTitle"), "text", "Looking sharp!", slow)
        tryVerify(function() { return worn().length === 1 && worn()[0] === "grad_cap" }, slow, "the bar's mascot wears the cap")
        waitFor("equipped_grad_cap")

        // A Party Hat takes the cap's place: one hat at a time.
        buy("party_hat", "Buy Party Hat for 100 gems?", 150)
        balanceIs(150)
        clickInShop("equip_party_hat")
        tryVerify(function() { return worn().length === 1 && worn()[0] === "party_hat" }, slow, "one hat is worn")
        waitFor("equip_grad_cap")  // still owned, no longer worn

        // Double Gems, used: the badge counts down, and is back after another tab.
        buy("double_gems", "Buy Double Gems for 100 gems?", 50)
        balanceIs(50)
        clickInShop("use_double_gems")
        const countdown = waitFor("doubleGemsCountdown")
        tryVerify(function() { return /^(59:[0-5][0-9]|60:00)$/.test(countdown.text) }, slow, countdown.text)
        scrollTo("balancePanel")
        shot("shop-03-owner-with-boost")
        click("tabButton_dashboard")
        openShop()
        tryVerify(function() { return /^(59:[0-5][0-9]|60:00)$/.test(waitFor("doubleGemsCountdown").text) }, slow)

        // A freeze: held, never used by hand.
        verify(firstHour.awardGems(100))
        click("shopRefresh")
        balanceIs(150)
        buy("streak_freeze", "Buy Streak Freeze for 75 gems?", 75)
        balanceIs(75)
        tryCompare(waitFor("quantity_streak_freeze"), "text", "x1", slow)
        compare(find("use_streak_freeze"), null)

        window.width = 700
        waitForRendering(window.contentItem)
        scrollTo("balancePanel")
        picture("shop-04-narrow-balance")
        window.width = 1440
        closeWindow()
    }

    function test_b_five_gems() {
        openFreshWindow()
        passFirstRun()
        verify(firstHour.awardGems(5))
        openShop()
        balanceIs(5)
        for (const item of ["nerd_glasses", "streak_freeze", "hero_cape"])
            verify(!waitFor("buy_" + item).enabled, item + " is not affordable")
        closeWindow()
    }

    function test_c_starter_shelf() {
        firstHour.serveStarterDecks(true)
        openFreshWindow()
        passFirstRun()
        openShop()
        const listener = Qt.createQmlObject(
            'import QtQuick; Connections { target: firstHour.app.services.events; property int installs: 0; '
            + 'function onPosted(name) { if (name === "travik.starterDeckInstalled") installs += 1 } }', walk)
        // Each tile says what the served manifest says of its deck's size.
        tryCompare(waitFor("starterCardCount_spanish"), "text", "40 cards", slow)
        const before = firstHour.storedCards().length
        clickInShop("starterDownload_usmle")
        tryCompare(waitFor("dialogTitle"), "text", "Download Failed", slow)
        verify(dialogMessage().indexOf("integrity") >= 0, dialogMessage())
        shot("shop-05-download-failed")
        click("dialogAction_OK")
        compare(firstHour.storedCards().length, before, "nothing was imported")
        compare(listener.installs, 0)
        waitFor("starterDownload_usmle")

        clickInShop("starterDownload_spanish")
        scrollTo("starterInstalled_spanish")
        verify(firstHour.storedCards().length > before)
        tryCompare(listener, "installs", 1, slow)
        compare(String(firstHour.storedSetting("travik.starterDecks.installedSubjectIds")), "spanish")

        // A starter deck the learner has already (installed by the first
        // run, which the shelf does not know of): nothing is added.
        verify(firstHour.createDeck("local", "MCAT"))
        const decks = firstHour.deckNames("local").length
        clickInShop("starterDownload_mcat")
        tryCompare(waitFor("dialogTitle"), "text", "Already Installed", slow)
        compare(dialogMessage(), "MCAT is installed already.")
        shot("shop-06-installed-already")
        click("dialogAction_OK")
        scrollTo("starterInstalled_mcat")
        compare(firstHour.deckNames("local").length, decks, "a second deck was added")
        compare(listener.installs, 1)
        listener.destroy()
        closeWindow()
        firstHour.serveStarterDecks(false)
    }
}
