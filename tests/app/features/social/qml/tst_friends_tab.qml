import QtQuick
import QtTest
import Travik.Shell
import Travik.Mascot
import Travik.Features.Social

// The Friends tab over the real services and the local backend, in the
// order a new user meets it: signed out, empty (with the handle to copy), a
// request sent from the search sheet, requests answered (more of them than
// the sheet holds scroll), a leaderboard whose window refetches and whose
// search filters it and keeps ranks, recent activity, a nudge of another kind
// from its menu, a profile with nudge, remove and block, a shared streak's card,
// an invitation to the user's handle and an add-friend link, a friend's nudge
// as a toast with its chime; then a friends load that failed and came back;
// last, a learner under 13.
Item {
    id: root
    width: 1000
    height: 760

    property var pushed: []
    property var dialogs: []
    property var sheets: []

    // The tab's host: pushes are recorded, sheets open over the tab and a
    // dialog is answered with its first (confirming) action.
    QtObject {
        id: navigation
        function push(route) { root.pushed = root.pushed.concat([route]) }
        property QtObject overlays: QtObject {
            function openSheet(component, properties) {
                const sheet = component.createObject(sheetLayer, properties)
                if (!sheet) { console.warn(component.errorString()); return null }
                sheet.anchors.fill = sheetLayer
                if ("overlays" in sheet) sheet.overlays = navigation.overlays
                sheet.closeRequested.connect(function() { sheet.destroy() })
                root.sheets = root.sheets.concat([sheet])
                return sheet
            }
            function showDialog(dialog) {
                root.dialogs = root.dialogs.concat([dialog.title])
                dialog.actions[0].action()
            }
        }
    }

    FriendsScreen {
        id: tab
        anchors.fill: parent
        services: testServices
        navigation: navigation
    }
    Rectangle { id: sheetLayer; anchors.fill: parent; color: "transparent"; z: 10 }
    Component {
        id: nudgeRelay
        NudgeRelayHost { services: testServices }
    }
    SignalSpy {
        id: chimes
        target: MascotSounds
        signalName: "requestedChanged"
    }
    TextEdit { id: pasteTarget; visible: false }

    TestCase {
        name: "FriendsTab"
        when: windowShown

        function find(name) { return findChild(root, name) }
        function openSheet() {
            for (let i = root.sheets.length - 1; i >= 0; --i)
                if (root.sheets[i] && root.sheets[i].visible !== undefined) return root.sheets[i]
            return null
        }
        function clickItem(item) {
            verify(item, "nothing to click")
            tryVerify(function() { return item.visible && item.width > 0 })
            // A list's new rows take their places when their column lays out;
            // a row inside a wrapper (the press pulse) sits below its column.
            for (let p = item.parent; p && p !== root; p = p.parent) waitForItemPolished(p)
            mouseClick(item)
        }
        function rowOf(handle) {
            const rows = tab.viewModel.rows
            for (let i = 0; i < rows.length; ++i) if (rows[i].handle === handle) return rows[i]
            return null
        }
        function shot(name) {
            if (socialTest.shotsDir === "") return
            const image = grabImage(root)
            image.save(socialTest.shotsDir + "/friends-" + name + ".png")
        }

        function test_1_signed_out_leads_to_sign_in() {
            tryVerify(function() { return find("friendsSignedOut").visible })
            compare(find("friendsTab").open, false)
            shot("signed-out")
            compare(findChild(find("friendsSignedOut"), "emptyStateTitle").text, "Sign in to compare with friends")
            clickItem(findChild(find("friendsSignedOut"), "emptyStatePrimary"))
            compare(root.pushed, ["signInPanel"])
        }

        function test_2_signed_in_without_friends_is_empty() {
            socialTest.signIn("mia_tab")
            tryVerify(function() { return find("friendsEmpty").visible }, 15000)
            tryCompare(find("myHandle"), "text", "@mia_tab", 15000)
            verify(!find("friendsSignedOut").visible)
            compare(findChild(find("friendsEmpty"), "emptyStatePrimary").text, "Find Friends")
            shot("empty")

            // The copy button puts the bare handle on the clipboard.
            const copy = find("copyHandleButton")
            compare(copy.Accessible.name, "Copy handle @mia_tab")
            compare(copy.Accessible.description, "Copies your handle to the clipboard")
            clickItem(copy)
            compare(copy.Accessible.name, "Copied")
            pasteTarget.text = ""
            pasteTarget.paste()
            compare(pasteTarget.text, "mia_tab")
        }

        // The invitation under the empty state: its menu copies the link to
        // the user's own handle (read back through a paste).
        function test_2b_the_empty_state_invites_by_link() {
            const invite = find("inviteFriendEmpty")
            tryVerify(function() { return invite.visible })
            verify(!find("inviteFriendBelowLeaderboard").visible)
            compare(invite.invitation.message, "Add me as a study buddy! My handle is @mia_tab")
            clickItem(invite)
            const copyLink = findChild(invite, "copyInviteLink")
            tryVerify(function() { return copyLink.visible && copyLink.width > 0 })
            shot("invite-menu")
            mouseClick(copyLink)
            tryVerify(function() {
                const toast = testServices.appState.activeToast
                return toast && toast.message === "Invite link copied"
            })
            pasteTarget.text = ""
            pasteTarget.paste()
            compare(pasteTarget.text, "travik://add-friend?handle=mia_tab")
        }

        function test_3_the_search_sheet_sends_a_request() {
            socialTest.stranger("zoe_tab")
            clickItem(findChild(find("friendsEmpty"), "emptyStatePrimary"))
            const sheet = openSheet()
            verify(sheet)
            const field = findChild(sheet, "friendSearchField")
            field.forceActiveFocus()
            keyClick(Qt.Key_Z); keyClick(Qt.Key_O); keyClick(Qt.Key_E)
            tryCompare(sheet.vm, "query", "zoe")
            tryCompare(sheet.vm.results, "length", 1, 15000)
            shot("search")
            clickItem(findChild(sheet, "addFriend_zoe_tab"))
            tryCompare(sheet.vm, "banner", "Friend request sent.", 15000)
            compare(sheet.vm.bannerIsSuccess, true)
            compare(sheet.vm.results.length, 0)
            sheet.closeRequested()
        }

        function test_4_pending_requests_accept_and_decline() {
            socialTest.asker("ann_tab")
            socialTest.asker("bob_tab")
            tryCompare(tab.graph.incomingRequests, "length", 2, 15000)
            tryVerify(function() { return find("pendingRequestsBanner").visible })
            clickItem(find("pendingRequestsBanner"))
            const sheet = openSheet()
            verify(sheet)
            tryVerify(function() { return findChild(sheet, "accept_ann_tab") !== null }, 15000)
            shot("requests")
            clickItem(findChild(sheet, "accept_ann_tab"))
            tryCompare(tab.graph.friends, "length", 1, 15000)
            tryVerify(function() { return findChild(sheet, "decline_bob_tab") !== null && !tab.graph.isBusy }, 15000)
            clickItem(findChild(sheet, "decline_bob_tab"))
            tryCompare(tab.graph.incomingRequests, "length", 0, 15000)
            compare(tab.graph.friends[0].handle, "ann_tab")
            sheet.closeRequested()
        }

        // More requests than the sheet holds: the list scrolls, and a row the
        // keyboard reaches is brought wholly into view.
        function test_4b_many_requests_scroll_within_the_sheet() {
            for (let i = 1; i <= 6; ++i) socialTest.asker("req" + i + "_tab")
            tryCompare(tab.graph.incomingRequests, "length", 6, 15000)
            clickItem(find("pendingRequestsBanner"))
            const sheet = openSheet()
            // At the size the window's sheets have, not the test's whole window.
            sheet.anchors.fill = undefined
            sheet.width = sheet.implicitWidth
            sheet.height = sheet.implicitHeight
            const list = findChild(sheet, "pendingRequestsList")
            const requests = tab.graph.incomingRequests
            tryVerify(function() { return findChild(sheet, "decline_" + requests[5].fromHandle) !== null }, 15000)
            waitForItemPolished(list.contentItem)
            verify(list.contentHeight > list.height, "six rows fit the sheet")
            for (const index of [5, 0]) {
                const decline = findChild(sheet, "decline_" + requests[index].fromHandle)
                decline.forceActiveFocus(Qt.TabFocusReason)
                const top = decline.mapToItem(list, 0, 0).y
                verify(top >= 0 && top + decline.height <= list.height,
                       "row " + index + " is not in view: " + top + " in " + list.height)
            }
            shot("requests-scrolled")
            // Answered from the bottom up, each one scrolled to first.
            for (let i = 5; i >= 0; --i) {
                const handle = requests[i].fromHandle
                tryVerify(function() { return !tab.graph.isBusy })
                const decline = findChild(sheet, "decline_" + handle)
                decline.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Return)
                tryVerify(function() { return findChild(sheet, "decline_" + handle) === null }, 15000)
            }
            tryCompare(tab.graph.incomingRequests, "length", 0, 15000)
            sheet.closeRequested()
        }

        function test_5_the_leaderboard_refetches_its_window_and_filters_by_rank() {
            const cat = socialTest.friendWith("cat_tab", [5, 3])
            socialTest.friendWith("dan_tab", [1])
            tryCompare(tab.graph.friends, "length", 3, 15000)
            tab.viewModel.refresh()
            // Friends' counts also arrive live, one friend at a time: both are in.
            tryVerify(function() {
                const r = rowOf("cat_tab"), d = rowOf("dan_tab")
                return r && r.totalReviews === 8 && d && d.totalReviews === 1
            }, 15000)
            // The user, with no reviews yet, stands below both, first of
            // those level with them.
            compare(tab.viewModel.rows[0].handle, "cat_tab")
            compare(rowOf("dan_tab").rank, 2)
            compare(tab.viewModel.rows[2].isLocalUser, true)
            compare(tab.viewModel.rows[2].rank, 3)
            compare(tab.viewModel.rows[3].handle, "ann_tab")
            shot("leaderboard")

            // The user's own line: its button is disabled, yet the pulse
            // around it still answers a press, and nothing opens.
            const mine = tab.viewModel.rows[2].handle
            const ownPulse = find("friendPulse_" + mine), ownRow = find("friendRow_" + mine)
            verify(ownPulse !== null && ownRow !== null)
            verify(!ownRow.enabled && ownPulse.enabled)
            compare(ownRow.width, ownPulse.width)
            const sheetsBefore = root.sheets.length
            waitForItemPolished(ownPulse.parent)
            mousePress(ownRow)
            tryVerify(function() { return ownPulse.glow > 0 }, 2000, "the own line does not pulse")
            mouseRelease(ownRow)
            compare(root.sheets.length, sheetsBefore)

            // 20 days back is outside the week; the 30-day window asks for it.
            const days = []
            for (let i = 0; i < 21; ++i) days.push(i === 20 ? 40 : 0)
            socialTest.reviewed(cat, days)
            compare(rowOf("cat_tab").totalReviews, 8)
            clickItem(findChild(find("windowPicker"), "segment1"))
            tryCompare(tab.viewModel, "windowDays", 30)
            tryVerify(function() { return rowOf("cat_tab").totalReviews === 48 }, 15000)

            // A filtered list keeps each row's real rank.
            const filter = find("friendsFilter")
            compare(filter.Accessible.name, "Search friends by handle")
            verify(!find("clearFriendsSearch").visible)
            verify(!find("findInSearch").visible)
            filter.forceActiveFocus()
            keyClick(Qt.Key_D); keyClick(Qt.Key_A); keyClick(Qt.Key_N)
            tryCompare(tab.viewModel.filteredRows, "length", 2)
            compare(tab.viewModel.filteredRows[0].handle, "dan_tab")
            compare(tab.viewModel.filteredRows[0].rank, 2)
            compare(tab.viewModel.filteredRows[1].isLocalUser, true)
            compare(tab.viewModel.filteredRows[1].rank, 3)
            verify(find("clearFriendsSearch").visible)
            verify(!find("findInSearch").visible, "a friend matches: nothing to look for")
            verify(find("inviteFriendBelowLeaderboard").visible)
            verify(!find("inviteFriendEmpty").visible)

            // Typed on: no friend matches, and the search sheet is offered
            // for the text (spaces count as text too).
            const cases = [["danx", "Find \"danx\""], ["  ", "Find \"  \""]]
            for (const [typed, offer] of cases) {
                filter.selectAll()
                keyClick(Qt.Key_Backspace)
                for (const ch of typed) keyClick(ch === " " ? Qt.Key_Space : ch.toUpperCase().charCodeAt(0))
                tryCompare(tab.viewModel, "searchText", typed)
                compare(tab.viewModel.filteredRows.length, 1, typed)
                verify(tab.viewModel.filteredRows[0].isLocalUser)
                tryVerify(function() { return find("findInSearch").visible }, 2000, typed)
                compare(find("findInSearchText").text, offer)
                compare(find("findInSearch").Accessible.name, "Find " + typed + " in friends search")
            }
            shot("search-no-match")
            clickItem(find("findInSearch"))
            const offered = openSheet()
            verify(offered && offered.objectName === "friendSearchSheet")
            // The sheet opens empty: the typed text stays the leaderboard's.
            compare(offered.vm.query, "")
            compare(findChild(offered, "friendSearchField").text, "")
            offered.closeRequested()
            tryVerify(function() { return openSheet() === null }, 2000, "the sheet stays over the tab")

            // Clearing shows every row again and takes both buttons away.
            clickItem(find("clearFriendsSearch"))
            compare(tab.viewModel.searchText, "")
            compare(filter.text, "")
            compare(tab.viewModel.filteredRows.length, tab.viewModel.rows.length)
            verify(!find("clearFriendsSearch").visible)
            verify(!find("findInSearch").visible)
        }

        // Each friend's latest day with reviews, under its header.
        function test_5b_recent_activity() {
            const panel = find("recentActivity")
            tryVerify(function() { return panel.visible && find("activity_dan_tab") !== null }, 15000)
            compare(find("recentActivityHeader").text, "Recent activity")
            compare(find("activity_cat_tab").Accessible.name, "@cat_tab reviewed 5 cards today")
            compare(find("activity_dan_tab").Accessible.name, "@dan_tab reviewed 1 card today")
        }

        // The nudge's menu of the four kinds opens by a right click, the Menu
        // key or Shift+F10; from the keyboard its first entry is chosen, and
        // Down and Return send a wave. Closed by Escape, it hands the
        // keyboard back to the button.
        function test_5c_a_nudge_of_another_kind_from_its_menu() {
            const row = find("friendRow_dan_tab")
            const nudge = findChild(row, "nudgeButton")
            verify(nudge && nudge.phase === "idle")
            const menu = findChild(nudge, "nudgeKinds")
            const openers = [["right click", function() { mouseClick(nudge, nudge.width / 2, nudge.height / 2, Qt.RightButton) }],
                             ["Menu key", function() { nudge.forceActiveFocus(); keyClick(Qt.Key_Menu) }],
                             ["Shift+F10", function() { nudge.forceActiveFocus(); keyClick(Qt.Key_F10, Qt.ShiftModifier) }]]
            for (const [how, open] of openers) {
                open()
                tryVerify(function() { return menu.opened }, 2000, how)
                compare(menu.count, 4, how)
                const titles = []
                for (let i = 0; i < menu.count; ++i) titles.push(menu.itemAt(i).text)
                compare(titles, ["Tap", "Wave", "Cheer", "Bookmark"], how)
                if (how !== "right click") compare(menu.currentIndex, 0, how)
                if (how !== "Shift+F10") {
                    keyClick(Qt.Key_Escape)
                    tryVerify(function() { return !menu.visible }, 2000, how)
                    compare(nudge.phase, "idle", how)
                    if (how === "Menu key") {
                        tryVerify(function() { return nudge.activeFocus }, 2000, "the keyboard is not back on the button")
                        verify(findChild(nudge, "focusRing").visible, "no ring on the button the keyboard is back on")
                    }
                }
            }
            shot("nudge-kinds")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryVerify(function() { return nudge.phase === "done" }, 15000)
            compare(socialTest.nudgeKindReceivedBy(rowOf("dan_tab").id), "wave")
            tryCompare(nudge, "phase", "idle", 5000)
        }

        function test_6_profile_nudges_removes_and_blocks() {
            tryVerify(function() { return find("friendRow_cat_tab") !== null })
            clickItem(find("friendRow_cat_tab"))
            let sheet = openSheet()
            verify(sheet)
            tryCompare(sheet.friend, "handle", "cat_tab", 15000)
            shot("profile")
            // Both streak tiles show the bare number (no shared streak yet).
            for (const [tile, said] of [["Together", "Co-study streak together: 0 days"],
                                        ["Best run", "Longest co-study streak together: 0 days"]]) {
                const t = findChild(sheet, "streakTile_" + tile)
                compare(findChild(t, "streakNumber").text, "0")
                compare(t.Accessible.name, said)
            }
            compare(findChild(sheet, "blockFriend").Accessible.name, "Block this person")

            // A nudge: "Nudged ✓", then "Nudge" again; the backend turns a
            // second one the same day away.
            const nudge = findChild(sheet, "nudgeButton")
            clickItem(nudge)
            tryCompare(nudge, "phase", "done", 15000)
            compare(findChild(nudge, "nudgeLabel").text, "Nudged \u2713")
            tryCompare(nudge, "phase", "idle", 5000)
            compare(findChild(nudge, "nudgeLabel").text, "Nudge")
            verify(nudge.enabled)
            // Clicked, not reached by the keyboard: no focus ring once it is
            // enabled again.
            verify(!findChild(nudge, "focusRing").visible, "a ring around the clicked nudge")
            clickItem(nudge)
            tryCompare(nudge, "phase", "alreadySent", 15000)
            compare(findChild(nudge, "nudgeLabel").text, "Sent today")
            compare(findChild(nudge, "nudgeToast").text, "You already nudged @cat_tab today.")
            // The toast hangs under the button, centred on it.
            const capsule = findChild(nudge, "nudgeToastCapsule")
            const at = capsule.mapToItem(nudge, 0, 0)
            verify(at.y >= nudge.height, "the toast is not under the button")
            fuzzyCompare(at.x + capsule.width / 2, nudge.width / 2, 1)
            verify(!nudge.enabled)
            clickItem(findChild(sheet, "removeFriend"))
            verify(root.dialogs.indexOf("Remove this friend?") >= 0)
            tryVerify(function() { return rowOf("cat_tab") === null }, 15000)

            clickItem(find("friendRow_dan_tab"))
            sheet = openSheet()
            tryCompare(sheet.friend, "handle", "dan_tab", 15000)
            clickItem(findChild(sheet, "blockFriend"))
            verify(root.dialogs.indexOf("Block this person?") >= 0)
            tryVerify(function() { return rowOf("dan_tab") === null }, 15000)
            tryCompare(tab.graph.blockedUsers, "length", 1, 15000)
            compare(tab.graph.blockedUsers[0].handle, "dan_tab")
        }

        // A profile opened for someone who is no friend says so; a dismissed
        // banner stays dismissed (nothing is fetched again to bring it back).
        function test_6b_a_dismissed_banner_stays_dismissed() {
            const stranger = socialTest.stranger("eve_tab")
            const sheet = tab.openProfile(stranger)
            verify(sheet)
            tryCompare(sheet.vm, "banner", "You're not friends with this person yet. Send them a request to see their profile.", 15000)
            compare(sheet.vm.isLoading, false)
            clickItem(findChild(sheet, "bannerDismiss"))
            compare(sheet.vm.banner, "")
            compare(sheet.vm.isLoading, false)
            verify(!findChild(sheet, "bannerText").visible)
            sheet.closeRequested()
        }

        // The card at the foot: two lines, read out as one; "Dismiss" hides
        // it and it is hidden again 4 s after a milestone on its own.
        function test_8_a_shared_streak_is_announced() {
            const toast = find("milestoneToast")
            verify(!toast.visible)
            socialTest.announceMilestone("ann_tab", 7)
            tryVerify(function() { return toast.shown && toast.visible })
            compare(findChild(toast, "milestoneTitle").text, "@ann_tab \u00B7 7-day streak")
            compare(findChild(toast, "milestoneLine").text, "You two have been studying together for 7 days.")
            shot("milestone")
            clickItem(findChild(toast, "milestoneDismiss"))
            verify(!toast.shown)
            tryVerify(function() { return !toast.visible })

            socialTest.announceMilestone("ann_tab", 1)
            tryVerify(function() { return toast.shown })
            compare(findChild(toast, "milestoneTitle").text, "@ann_tab \u00B7 1-day streak")
            compare(findChild(toast, "milestoneLine").text, "You two have been studying together for 1 days.")
            tryVerify(function() { return !toast.shown && !toast.visible }, 8000, "the card does not go by itself")
        }

        // A friend's nudge becomes a toast with the welcome chime.
        function test_8b_a_nudge_is_a_toast_with_the_welcome_chime() {
            const relay = createTemporaryObject(nudgeRelay, root)
            const friendId = socialTest.friendWith("nia_tab", [])
            chimes.clear()
            socialTest.nudgedBy(friendId)
            tab.graph.refresh()
            tryVerify(function() { return chimes.count > 0 }, 15000, "no chime")
            compare(MascotSounds.requested[MascotSounds.requested.length - 1], "welcomeChime")
            const toast = testServices.appState.activeToast
            verify(toast && toast.kind === "celebration" && toast.message.indexOf("@") >= 0
                   && toast.message.indexOf("streak") < 0, JSON.stringify(toast))
        }

        // The link's handle filters the leaderboard; the search opens empty.
        function test_7_an_add_friend_link_filters_by_its_handle_and_opens_the_search() {
            const before = root.sheets.length
            socialTest.openInvite("zoe_tab")
            tryVerify(function() { return root.sheets.length === before + 1 })
            const sheet = openSheet()
            compare(sheet.objectName, "friendSearchSheet")
            compare(sheet.vm.query, "")
            compare(findChild(sheet, "friendSearchField").text, "")
            compare(tab.viewModel.searchText, "zoe_tab")
            compare(find("friendsFilter").text, "zoe_tab")
            sheet.closeRequested()
            tryVerify(function() { return openSheet() === null }, 2000, "the sheet stays over the tab")
            clickItem(find("clearFriendsSearch"))
            compare(tab.viewModel.searchText, "")
        }

        // A friends load the backend refuses says so, and the next good
        // load takes the line away.
        function test_9_a_failed_friends_load_says_so() {
            const line = find("friendsLoadError")
            verify(!line.visible)
            socialTest.refuseReads(true)
            tab.graph.refresh()
            tryCompare(tab.graph, "friendsLoadError", "Couldn't reach Travik. Try again in a moment.", 15000)
            tryVerify(function() { return line.visible })
            compare(line.Accessible.name, "Couldn't reach Travik. Try again in a moment.")
            shot("load-failed")
            socialTest.refuseReads(false)
            tab.graph.refresh()
            tryCompare(tab.graph, "friendsLoadError", "", 15000)
            verify(!line.visible)
        }

        // Under 13 the tab is there without any way to look for friends, and
        // an add-friend link does nothing.
        function test_z_under_13_has_no_friend_finding() {
            socialTest.storeAgeBracket("under13")
            socialTest.signIn("kid_tab")
            tryVerify(function() { return find("friendsEmpty").visible }, 15000)
            tryCompare(find("myHandle"), "text", "@kid_tab", 15000)
            verify(tab.open)
            verify(!findChild(find("friendsEmpty"), "emptyStatePrimary").visible, "no \"Find Friends\"")
            verify(!find("inviteFriendEmpty").visible)
            shot("under-13-empty")

            socialTest.friendWith("pal_tab", [2])
            tab.graph.refresh()
            tryVerify(function() { return find("friendsFilter").visible }, 15000)
            verify(!find("addFriendButton").visible)

            // A search that matches no friend offers no friend search either.
            const filter = find("friendsFilter")
            filter.forceActiveFocus()
            keyClick(Qt.Key_Q); keyClick(Qt.Key_Q)
            tryCompare(tab.viewModel, "searchText", "qq")
            compare(tab.viewModel.filteredRows.length, 1)
            verify(!find("findInSearch").visible, "\"Find \"qq\"\" offered under 13")
            clickItem(find("clearFriendsSearch"))

            const spy = createTemporaryObject(signalSpy, root, { target: tab.inviteLinks, signalName: "received" })
            const before = root.sheets.length
            socialTest.openInvite("zoe_tab")
            spy.wait(5000)
            compare(root.sheets.length, before)
            compare(tab.viewModel.searchText, "")
            shot("under-13-friends")
            socialTest.storeAgeBracket("")
        }
    }
    Component { id: signalSpy; SignalSpy {} }
}
