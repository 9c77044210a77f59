import QtQuick
import QtQuick.Controls
import QtTest

// A new user with a backend: the first run's sign-in step put off, a deck
// made signed out, then from Settings "Sign in to back up": a sign-up that
// waits for its mailed link, the link followed, a wrong password and the
// backend's text, the sign-in, the birth year, "Signed in" closing by
// itself, the deck now the user's; then "Sign Out" behind its
// confirmation, and the deck local again; a password-reset request; signed
// in once more, the account deleted behind its confirmation; a sign-up
// with the same address afterwards, and the deck is the new account's.
WholeAppWalk {
    id: walk
    name: "Account"

    readonly property string email: "walker-" + Date.now() + "@example.org"
    readonly property string password: "correct horse"

    function openAccountSection() {
        click("tabButton_settings")
        const scroller = waitFor("settingsScroll")
        const header = waitFor("section:Account")
        scroller.contentY = Math.max(0, header.mapToItem(scroller.contentItem, 0, 0).y - 40)
        wait(50)
        mouseClick(header)
        return waitFor("accountSection")
    }
    function fill(fieldName, text) {
        const field = waitFor(fieldName + "Input")
        field.forceActiveFocus()
        field.selectAll()
        type(text)
    }
    function statusText() {
        const text = find("accountStatusText")
        return text && shown(text) ? text.text : ""
    }

    function test_account() {
        firstHour.serveAccounts()
        openFreshWindow()
        click("ageOption_adult", waitFor("ageGate"))
        click("ageContinueButton", waitFor("ageGate"))
        waitFor("authStep")
        waitFor("emailField")
        wait(500)  // the backend's list of sign-in methods has come
        verify(find("appleSignInButton") === null, "no Apple without the backend's Apple credentials")
        compare(waitFor("legalLine").linked, false, "no web domain, no links")
        shot("account-01-onboarding-step")
        click("setupLaterButton", waitFor("authStep"))
        tryVerify(function() { return find("onboardingFlow") === null }, slow, "the first run does not end")
        verify(firstHour.createDeck("local", "Made before signing in"))
        compare(firstHour.accountUserId(), "local")

        openAccountSection()
        shot("account-02-settings-signed-out")
        click("signInToBackUpRow")
        const panel = waitFor("signInPanel")
        shot("account-03-panel")

        // Sign-up: the backend asks for the mailed link first.
        mouseClick(waitFor("signInModeSwitch"), find("signInModeSwitch").width * 0.75, find("signInModeSwitch").height / 2)
        fill("emailField", walk.email)
        fill("passwordField", walk.password)
        click("signInSubmitButton")
        tryVerify(function() { return statusText().indexOf("We sent a confirmation link to " + walk.email) === 0 }, slow)
        shot("account-04-confirm-card")
        click("resendLinkButton")
        tryCompare(waitFor("resendFeedback"), "text", "Confirmation link re-sent to " + walk.email, slow)
        verify(firstHour.followMailedLink(walk.email))

        // Sign in: a wrong password first shows the backend's own text.
        click("useDifferentEmailButton")
        mouseClick(waitFor("signInModeSwitch"), find("signInModeSwitch").width * 0.25, find("signInModeSwitch").height / 2)
        fill("emailField", walk.email)
        fill("passwordField", "wrong password")
        keyClick(Qt.Key_Return)
        tryVerify(function() { return statusText() === "Invalid login credentials" }, slow)
        shot("account-05-error-card")
        fill("passwordField", walk.password)
        click("signInSubmitButton")

        // The birth year, then "Signed in", which closes by itself.
        waitFor("birthYearMenu")
        tryVerify(function() { return shown(find("birthYearStep")) }, slow)
        compare(waitFor("birthYearContinueButton").enabled, false)
        const menu = find("birthYearMenu")
        menu.currentIndex = 30
        menu.activated(30)
        shot("account-06-birth-year")
        click("birthYearContinueButton")
        tryVerify(function() { return find("signedInStep") !== null && shown(find("signedInStep")) }, slow)
        shot("account-07-signed-in")
        tryVerify(function() { return find("signInPanel") === null }, slow, "the panel closes itself")

        const uid = firstHour.accountUserId()
        verify(uid !== "local")
        compare(uid, uid.toUpperCase())
        tryVerify(function() { return firstHour.deckCount(uid) === 1 && firstHour.deckCount("local") === 0 }, slow,
                  "the deck made signed out is the user's now")

        // Sign out, behind its confirmation: the deck is local again.
        tryCompare(waitFor("signedInAddress"), "text", walk.email, slow)
        shot("account-08-settings-signed-in")
        click("signOutRow")
        waitFor("dialogAction_Sign out")
        shot("account-09-sign-out-confirmation")
        click("dialogAction_Sign out")
        tryCompare(waitFor("signOutFeedback"), "text", "Signed out", slow)
        compare(firstHour.accountUserId(), "local")
        tryVerify(function() { return firstHour.deckCount("local") === 1 }, slow, "the deck stays on this computer")
        waitFor("signInToBackUpRow")
        shot("account-10-signed-out")

        // A forgotten password: the prompt takes the typed address and the
        // card says where the link went.
        click("signInToBackUpRow")
        const again = waitFor("signInPanel")
        fill("emailField", walk.email)
        click("forgotPasswordButton", again)
        compare(waitFor("promptField").text, walk.email)
        shot("account-11-reset-prompt")
        keyClick(Qt.Key_Return)
        tryVerify(function() {
            return statusText() === "If " + walk.email + " has an Travik account, we just sent a link to reset the password."
        }, slow)
        shot("account-12-reset-sent")

        // Signed in again, the account is deleted behind its confirmation;
        // the deck stays on this computer.
        fill("passwordField", walk.password)
        click("signInSubmitButton", again)
        tryVerify(function() { return firstHour.accountUserId() !== "local" }, slow)
        tryVerify(function() { return shown(find("birthYearStep")) || find("signInPanel") === null }, slow)
        if (find("signInPanel") !== null) {
            const years = waitFor("birthYearMenu")
            years.currentIndex = 30
            years.activated(30)
            click("birthYearContinueButton")
        }
        tryVerify(function() { return find("signInPanel") === null }, slow, "the panel closes itself")
        click("section:Danger zone")
        click("dangerZoneDeleteAccount")
        waitFor("dialogAction_Delete account")
        shot("account-13-delete-confirmation")
        click("dialogAction_Delete account")
        tryVerify(function() { return firstHour.accountUserId() === "local" }, slow, "the account is gone")
        tryVerify(function() { return firstHour.deckCount("local") === 1 }, slow, "the deck stays on this computer")
        waitFor("signInToBackUpRow")
        verify(find("dangerZoneDeleteAccount") === null, "signed out, nothing to delete")
        shot("account-14-deleted")

        // A sign-up with the same address afterwards (a new account): the
        // deck that stayed is its own, not the deleted account's.
        click("signInToBackUpRow")
        waitFor("signInPanel")
        waitFor("signInModeSwitch").activated(1)  // "Sign up"
        tryCompare(find("signInModeSwitch"), "currentIndex", 1)
        fill("emailField", walk.email)
        fill("passwordField", walk.password)
        click("signInSubmitButton")
        tryVerify(function() { return statusText().indexOf("We sent a confirmation link to " + walk.email) === 0 }, slow)
        verify(firstHour.followMailedLink(walk.email))
        click("useDifferentEmailButton")
        waitFor("signInModeSwitch").activated(0)  // "Sign in"
        tryCompare(find("signInModeSwitch"), "currentIndex", 0)
        fill("emailField", walk.email)
        fill("passwordField", walk.password)
        click("signInSubmitButton")
        tryVerify(function() { return firstHour.accountUserId() !== "local" }, slow)
        tryVerify(function() { return shown(find("birthYearStep")) || find("signInPanel") === null }, slow)
        if (find("signInPanel") !== null) {
            const years = waitFor("birthYearMenu")
            years.currentIndex = 30
            years.activated(30)
            click("birthYearContinueButton")
        }
        tryVerify(function() { return find("signInPanel") === null }, slow, "the panel closes itself")
        const newUid = firstHour.accountUserId()
        verify(newUid !== uid, "a new account")
        tryVerify(function() { return firstHour.deckCount(newUid) === 1 && firstHour.deckCount("local") === 0 }, slow,
                  "the deck that stayed is the new account's")
        compare(firstHour.deckCount(uid), 0)
        shot("account-15-signed-up-again")
    }
}
