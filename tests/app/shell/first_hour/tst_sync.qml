import QtQuick
import QtQuick.Controls
import QtTest

// Cloud sync as two machines of one learner see it. On the first, a new
// user makes a deck, signs up from Settings and the backup after the
// sign-in carries the deck to the cloud and Settings tells the last sync;
// "Sync now" runs again and the dashboard's banner tells its end. On a
// second, fresh machine the same user switches two-way sync on, signs in,
// the deck arrives on the dashboard, and "Sync now" runs to "Sync complete",
// which says the decks are already backed up.
WholeAppWalk {
    id: walk
    name: "Sync"

    readonly property string email: "syncer-" + Date.now() + "@example.org"
    readonly property string password: "correct horse"
    readonly property string deckName: "Rivers of Europe"

    function openSettingsSection(title) {
        click("tabButton_settings")
        const scroller = waitFor("settingsScroll")
        const header = waitFor("section:" + title)
        scroller.contentY = Math.max(0, header.mapToItem(scroller.contentItem, 0, 0).y - 40)
        wait(50)
        mouseClick(header)
    }
    function fill(fieldName, text) {
        const field = waitFor(fieldName + "Input")
        field.forceActiveFocus()
        field.selectAll()
        type(text)
    }
    function chooseMode(signUp) {
        const modes = waitFor("signInModeSwitch")
        settle(modes)
        mouseClick(modes, modes.width * (signUp ? 0.75 : 0.25), modes.height / 2)
        tryCompare(modes, "currentIndex", signUp ? 1 : 0, slow)
    }
    // From the open panel: the address and password, then the birth year
    // when the account asks for it, until the panel closes itself.
    function signInWithPassword(prefix) {
        chooseMode(false)
        fill("emailField", walk.email)
        fill("passwordField", walk.password)
        click("signInSubmitButton")
        tryVerify(function() { return find("birthYearStep") !== null || find("signInPanel") === null }, slow)
        if (find("birthYearStep") !== null) {
            const menu = waitFor("birthYearMenu")
            menu.currentIndex = 30
            menu.activated(30)
            click("birthYearContinueButton")
        }
        tryVerify(function() { return find("signInPanel") === null }, slow, "the panel closes itself")
        verify(firstHour.accountUserId() !== "local")
    }
    function makeDeck(name) {
        click("createDeckButton", waitFor("dashboardEmpty"))
        const sheet = waitFor("createDeckSheet")
        click("deckNameField", sheet)
        type(name)
        click("createDeckButton", sheet)
        tryVerify(function() { return find("createDeckSheet") === null }, slow)
        waitFor("deckList")
    }
    function syncNote() {
        const note = find("syncNowRowNote")
        return note ? note.text : ""
    }

    function bannerTitle() {
        const title = find("syncBannerTitle")
        return title ? title.text : ""
    }
    // "Sync now" in Settings, then the dashboard, where the banner tells
    // how the run ended (and what it did, when `subtitle` is given).
    function syncNowAndWatchTheBanner(title, step, subtitle) {
        click("tabButton_settings")
        if (find("syncNowRow") === null) openSettingsSection("Account")
        click("syncNowRow")
        click("tabButton_dashboard")
        tryVerify(function() { return bannerTitle() === title }, slow, "the banner never says " + title)
        if (subtitle !== undefined) compare(find("syncBannerSubtitle").text, subtitle)
        shot(step)
    }

    function test_sync() {
        firstHour.serveAccounts()

        // The first machine: a deck made before any account.
        openFreshWindow()
        passFirstRun()
        makeDeck(walk.deckName)
        shot("sync-01-deck-made")

        openSettingsSection("Account")
        click("signInToBackUpRow")
        waitFor("signInPanel")
        chooseMode(true)
        fill("emailField", walk.email)
        fill("passwordField", walk.password)
        click("signInSubmitButton")
        waitFor("resendLinkButton")
        verify(firstHour.followMailedLink(walk.email))
        click("useDifferentEmailButton")
        signInWithPassword()
        const uid = firstHour.accountUserId()

        // The backup after the sign-in: Settings tells it once it completed.
        tryVerify(function() { return syncNote() === "Just now" }, slow, "the first backup does not complete")
        shot("sync-02-settings-just-synced")
        compare(firstHour.cloudDeckNames(uid), [walk.deckName])
        // Another backup finds this machine's finished cloud copy and sends nothing.
        syncNowAndWatchTheBanner("Your decks are already backed up", "sync-03-banner-linked")
        closeWindow()

        // The second machine: two-way sync on, then the same account.
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        openSettingsSection("Diagnostics")
        const twoWay = waitFor("switch:Two-way sync (experimental)")
        reveal(twoWay)
        mouseClick(twoWay)
        tryVerify(function() { return String(firstHour.storedSetting("travik.sync.bidirectional.enabled")) === "true" }, slow)
        openSettingsSection("Account")
        click("signInToBackUpRow")
        waitFor("signInPanel")
        signInWithPassword()
        compare(firstHour.accountUserId(), uid)
        tryVerify(function() { return syncNote() === "Just now" }, slow, "the first pull does not complete")
        shot("sync-04-second-machine-synced")

        click("tabButton_dashboard")
        tryVerify(function() { return find("deckNameButton") !== null }, slow, "the deck did not arrive")
        compare(firstHour.deckNames(uid), [walk.deckName])
        shot("sync-05-deck-arrived")
        syncNowAndWatchTheBanner("Sync complete", "sync-06-banner-complete", "Your decks are already backed up.")
        closeWindow()
    }
}
