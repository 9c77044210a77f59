import QtQuick
import QtQuick.Controls
import QtTest
import Travik.UI

// A new user with a backend that holds Apple's credentials and a web
// domain: the first run's sign-in step shows the app's mark, offers Apple
// and links the legal pages; put off, then a first deck, and a week later the dashboard asks
// to back it up, wide and on a narrow window. "Sign in" opens the panel (Apple there too),
// "Not now" puts the card away.
WholeAppWalk {
    id: walk
    name: "AccountBackup"

    function test_backup_card() {
        firstHour.serveAccounts(true)
        openFreshWindow()
        click("ageOption_adult", waitFor("ageGate"))
        click("ageContinueButton", waitFor("ageGate"))
        const step = waitFor("authStep")
        waitFor("appleSignInButton", step)
        // The app's mark draws above the welcome, as on the sign-in panel.
        const mark = waitFor("onboardingAppMark", step)
        tryCompare(mark, "status", Image.Ready)
        verify(mark.mapToItem(null, 0, mark.height).y <= find("onboardingWelcome", step).mapToItem(null, 0, 0).y,
               "the mark is not above the welcome")
        const legal = waitFor("legalLine", step)
        verify(legal.linked, "the web domain's pages are linked")
        verify(legal.text.indexOf("<a href=\"terms\">Terms of Service</a>") > 0, legal.text)
        shot("account-backup-01-onboarding-apple")
        click("setupLaterButton", step)
        tryVerify(function() { return find("onboardingFlow") === null }, slow, "the first run does not end")
        skipStarterPanel()

        // A first deck, made signed out.
        click("createDeckButton", waitFor("dashboardEmpty"))
        const sheet = waitFor("createDeckSheet")
        click("deckNameField", sheet)
        type("Anatomy")
        click("createDeckButton", sheet)
        tryVerify(function() { return find("createDeckSheet") === null }, slow)
        waitFor("deckList")

        // Put off at the first run, the prompt rests a week; eight days
        // later the wide dashboard asks beside the overview.
        verify(find("backupPromptCard") === null, "resting after the first run's decline")
        firstHour.storeSetting("travik.backup_cta.onboarding_declined_at", Date.now() / 1000 - 8 * 86400)
        openWindowAgain()
        waitFor("backupPromptCard", waitFor("overviewPane"))
        shot("account-backup-02-card")

        // The narrow window asks at the top of its one column.
        window.width = 800
        window.height = 600
        const narrowCard = waitFor("singleColumnBackupPrompt")
        click("backupPromptSignIn", narrowCard)
        const panel = waitFor("signInPanel")
        const apple = waitFor("appleSignInButton", panel)
        // The app's mark above the welcome and Apple's on its button draw.
        tryCompare(waitFor("signInAppMark", panel), "status", Image.Ready)
        verify(TravikSymbols.isKnown(find("providerSymbol", apple).name), "Apple's mark has no glyph")
        picture("account-backup-03-narrow-panel")
        compare(find("signInNotNowButton", panel).Accessible.description, "Close sign-in and continue without an account")
        click("signInNotNowButton", panel)
        tryVerify(function() { return find("signInPanel") === null }, slow, "the panel closes")

        click("backupPromptNotNow", waitFor("singleColumnBackupPrompt"))
        tryVerify(function() { return find("singleColumnBackupPrompt") === null }, slow, "the card goes")
        compare(Number(firstHour.storedSetting("travik.backup_cta.dismiss_count")), 1)
        window.width = 1440
        window.height = 900
        waitFor("deckList")
        verify(find("backupPromptCard") === null, "put away on the wide layout too")
        shot("account-backup-04-put-away")
        compare(firstHour.accountUserId(), "local")
    }
}
