import QtQuick
import QtQuick.Controls
import QtTest

// A new user with a backend meets the Friends tab: signed out it offers
// sign-in, which goes through the account screens; signed in without
// friends it is empty and its search finds nobody yet; a friend's request
// arrives live and is accepted from the requests sheet; "Invite a friend"
// (under the empty state, and under the leaderboard) copies the link to
// the user's handle or the whole invitation, or mails it; friends with
// reviews fill the leaderboard and the chart, 30d and 7d; a friend's
// profile sends a nudge and opens the deck picker, whose deck opens the
// share sheet; the settings' friends section changes the handle and shows
// the blocked accounts; the home screen's friends card lists the week's
// totals and opens a friend's profile.
WholeAppWalk {
    id: walk
    name: "Friends"

    readonly property string email: "friend-walker-" + Date.now() + "@example.org"
    readonly property string password: "correct horse"

    function fill(fieldName, text) {
        const field = waitFor(fieldName + "Input")
        field.forceActiveFocus()
        field.selectAll()
        type(text)
    }

    function signUpFromTheTab() {
        click("emptyStatePrimary", waitFor("friendsSignedOut"))
        waitFor("signInPanel")
        click("segment1", waitFor("signInModeSwitch"))
        fill("emailField", walk.email)
        fill("passwordField", walk.password)
        click("signInSubmitButton")
        tryVerify(function() { return find("resendLinkButton") !== null }, slow, "no confirmation card")
        verify(firstHour.followMailedLink(walk.email))
        click("useDifferentEmailButton")
        click("segment0", waitFor("signInModeSwitch"))
        fill("emailField", walk.email)
        fill("passwordField", walk.password)
        click("signInSubmitButton")
        waitFor("birthYearMenu")
        tryVerify(function() { return shown(find("birthYearStep")) }, slow)
        const menu = find("birthYearMenu")
        menu.currentIndex = 30
        menu.activated(30)
        click("birthYearContinueButton")
        tryVerify(function() { return find("signInPanel") === null }, slow, "the panel closes itself")
    }

    // Whether a toast shows `text` (an earlier one may still show above it).
    function toastSays(text) {
        const stack = [window.contentItem.parent]
        while (stack.length > 0) {
            const node = stack.shift()
            if (!node) continue
            if (node.objectName === "toastMessage" && node.text === text && shown(node)) return true
            const children = node.children || []
            for (let i = 0; i < children.length; ++i) stack.push(children[i])
        }
        return false
    }

    // The invitation's menu at both window sizes, opened at each: an open
    // menu stays where it opened when the window changes.
    function menuShots(buttonName, step) {
        const width = window.width, height = window.height
        for (const size of [[width, height], [800, 600]]) {
            window.width = size[0]
            window.height = size[1]
            const button = click(buttonName)
            waitFor("copyInviteLink")
            // Above or below the button, never over it.
            const top = button.mapToItem(null, 0, 0).y, bottom = top + button.height
            for (const name of ["copyInviteLink", "mailInvite"]) {
                const entry = waitFor(name)
                const y = entry.mapToItem(null, 0, 0).y
                verify(y + entry.height <= top || y >= bottom, name + " covers the button at " + size)
            }
            picture(step)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return find("copyInviteLink") === null }, slow, "Escape closes the menu")
        }
        window.width = width
        window.height = height
        waitForRendering(window.contentItem)
    }

    // The three ways of "Invite a friend" from the button named `buttonName`,
    // each with the link to `handle`.
    function inviteThrough(buttonName, handle, step) {
        const link = "travik://add-friend?handle=" + handle
        menuShots(buttonName, step)
        click(buttonName)
        click("copyInviteLink")
        tryVerify(function() { return firstHour.clipboardText() === link }, slow, "the link is not copied")
        tryVerify(function() { return toastSays("Invite link copied") }, slow)

        click(buttonName)
        click("copyInviteMessage")
        tryVerify(function() { return firstHour.clipboardText() !== link }, slow, "the invitation is not copied")
        const invitation = firstHour.clipboardText()
        verify(invitation.endsWith("\n" + link), invitation)
        verify(invitation.indexOf(handle) < invitation.indexOf(link), "the words name the handle: " + invitation)
        tryVerify(function() { return toastSays("Invitation copied") }, slow)

        const mailed = firstHour.openedUrls().length
        click(buttonName)
        click("mailInvite")
        tryVerify(function() { return firstHour.openedUrls().length === mailed + 1 }, slow, "no mail is opened")
        const mail = firstHour.openedUrls()[mailed]
        verify(mail.startsWith("mailto:"), mail)
        verify(decodeURIComponent(mail).indexOf(link) > 0, "the mail carries the link: " + mail)
        tryVerify(function() { return find("copyInviteLink") === null }, slow, "the menu closes")
    }

    function test_friends() {
        firstHour.serveAccounts()
        openFreshWindow()
        passFirstRun()

        click("tabButton_friends")
        waitFor("friendsSignedOut")
        shot("friends-01-signed-out")
        signUpFromTheTab()
        verify(firstHour.accountUserId() !== "local")

        // Signed in, with no friends yet.
        tryVerify(function() { return find("friendsEmpty") !== null && shown(find("friendsEmpty")) }, slow)
        tryVerify(function() { return find("myHandle") !== null && find("myHandle").text.indexOf("@user_") === 0 }, slow)
        shot("friends-02-empty")
        const handle = find("myHandle").text.substring(1)
        firstHour.catchOpenedUrls("mailto")
        inviteThrough("inviteFriendEmpty", handle, "friends-02-invite-empty")

        click("emptyStatePrimary", waitFor("friendsEmpty"))  // "Find Friends"
        const field = waitFor("friendSearchField")
        field.forceActiveFocus()
        type("nobody_here")
        tryVerify(function() { return waitFor("searchPrompt").text.indexOf("No one matches") === 0 }, slow)
        shot("friends-03-search")
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return find("friendSearchSheet") === null }, slow)

        // A request arrives live; it is accepted from the requests sheet.
        verify(firstHour.addFriend("ana_walk", [], true))
        click("pendingRequestsBanner")
        click("accept_ana_walk", waitFor("pendingRequestsSheet"))
        tryVerify(function() { return find("friendRow_ana_walk") !== null }, slow, "the new friend is not listed")
        click("sheetClose", find("pendingRequestsSheet"))

        // Friends with reviews fill the leaderboard and the chart.
        verify(firstHour.addFriend("ben_walk", [4, 6, 0, 2, 8]))
        verify(firstHour.addFriend("cleo_walk", [1, 0, 3]))
        tryVerify(function() { return find("friendRow_cleo_walk") !== null && find("friendRow_ben_walk") !== null },
                  slow, "the friends' rows do not arrive")
        // Choosing a window asks for that span's counts.
        click("segment1", waitFor("windowPicker"))
        tryVerify(function() { return find("friendRow_ben_walk").row.totalReviews === 20 }, slow)
        // By reviews, the user among them: ben 20, cleo 4, then the user and
        // ana with none, the user first of those level.
        compare(find("friendRow_ben_walk").row.rank, 1)
        compare(find("friendRow_cleo_walk").row.rank, 2)
        compare(find("friendRow_ana_walk").row.rank, 4)
        shot("friends-04-thirty-days")
        click("segment0", waitFor("windowPicker"))
        tryVerify(function() { return find("friendRow_cleo_walk").row.totalReviews === 4 }, slow)
        shot("friends-05-seven-days")
        verify(find("inviteFriendEmpty") === null, "the empty state's invitation went with it")
        inviteThrough("inviteFriendBelowLeaderboard", handle, "friends-05-invite-leaderboard")

        // A friend's profile sends a nudge.
        click("friendRow_ben_walk")
        const sheet = waitFor("friendProfileSheet")
        tryVerify(function() { return sheet.friend.handle === "ben_walk" }, slow)
        click("nudgeButton", sheet)
        tryVerify(function() { return find("nudgeButton", sheet).phase === "done" }, slow)
        shot("friends-06-profile")

        // A deck goes to the friend through the picker and its share sheet.
        verify(firstHour.createDeckWithCards(firstHour.accountUserId(), "Walk Verbs", 3))
        compare(find("shareDeckWithFriend", sheet).Accessible.name, "Share a deck with this friend")
        click("shareDeckWithFriend", sheet)
        const picker = waitFor("friendDeckPicker")
        tryVerify(function() { return picker.viewModel.phase === "content" }, slow, "the decks are not listed")
        compare(picker.viewModel.decks.length, 1)
        shot("friends-07-deck-picker")
        click("pickDeck_" + picker.viewModel.decks[0].id, picker)
        const share = waitFor("shareDeckSheet")
        compare(share.deckName, "Walk Verbs")
        shot("friends-08-share-sheet")
        click("closeShareButton", share)
        tryVerify(function() { return find("shareDeckSheet") === null }, slow)
        click("sheetClose", picker)
        tryVerify(function() { return find("friendDeckPicker") === null }, slow)
        click("sheetClose", sheet)
        tryVerify(function() { return find("friendProfileSheet") === null }, slow)

        // The settings' friends section: its header counts the requests
        // waiting; a handle of the user's own, and the (empty) blocked
        // accounts.
        verify(firstHour.addFriend("dee_walk", [], true))
        click("tabButton_settings")
        const badge = waitFor("sectionBadge:FRIENDS")
        compare(find("sectionBadgeText", badge).text, "1")
        compare(badge.Accessible.name, "1 pending")
        click("section:FRIENDS")
        waitFor("friendsSection")
        tryVerify(function() { return find("handleText").text.indexOf("@user_") === 0 }, slow)
        shot("friends-09-settings")
        click("handleButton")
        const editor = waitFor("handleEditorSheet")
        const handleField = find("handleField", editor)
        handleField.forceActiveFocus()
        handleField.selectAll()
        type("walker_me")
        shot("friends-10-handle-editor")
        click("saveHandle", editor)
        tryVerify(function() { return find("bannerText", editor) !== null && find("bannerText", editor).text === "Your handle is now walker_me." }, slow)
        shot("friends-11-handle-changed")
        tryVerify(function() { return find("handleEditorSheet") === null }, slow, "the editor stays open")
        tryVerify(function() { return find("handleText").text === "@walker_me" }, slow)
        click("friendsRow:Blocked Accounts")
        waitFor("noBlockedAccounts")
        shot("friends-12-blocked")

        // The home screen's friends card: the week's totals, best first; a
        // row opens that friend's profile.
        click("tabButton_dashboard")
        const card = waitFor("friendsThisWeekCard")
        tryVerify(function() { return find("friendWeek_ben_walk", card) !== null }, slow, "the week's friends are not listed")
        const week = card.stats.map(function(f) { return f.handle + ":" + f.total7d })
        compare(week, ["ben_walk:20", "cleo_walk:4"])
        shot("friends-13-dashboard-card")
        click("friendWeek_cleo_walk", card)
        const fromCard = waitFor("friendProfileSheet")
        tryVerify(function() { return fromCard.friend.handle === "cleo_walk" }, slow)
        click("sheetClose", fromCard)
    }
}
