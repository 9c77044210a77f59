import QtQuick
import QtTest
import Travik.Shell
import Travik.Features.Social

// The Friends tab over the real services and the local backend, in the
// order a new user meets it: signed out, empty, a request sent from the
// search sheet, requests answered, a leaderboard whose window refetches and
// whose filter keeps ranks, a profile with nudge, remove and block, an
// invitation to the user's handle and an add-friend link; last, a friends
// load that failed and came back.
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
            shot("empty")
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
            clickItem(find("addFriendButton"))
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
            filter.forceActiveFocus()
            keyClick(Qt.Key_D); keyClick(Qt.Key_A); keyClick(Qt.Key_N)
            tryCompare(tab.viewModel.filteredRows, "length", 2)
            compare(tab.viewModel.filteredRows[0].handle, "dan_tab")
            compare(tab.viewModel.filteredRows[0].rank, 2)
            compare(tab.viewModel.filteredRows[1].isLocalUser, true)
            compare(tab.viewModel.filteredRows[1].rank, 3)
            verify(find("findInSearch").visible)
            verify(find("inviteFriendBelowLeaderboard").visible)
            verify(!find("inviteFriendEmpty").visible)
            filter.selectAll(); keyClick(Qt.Key_Backspace)
            tab.viewModel.searchText = ""
        }

        function test_6_profile_nudges_removes_and_blocks() {
            tryVerify(function() { return find("friendRow_cat_tab") !== null })
            clickItem(find("friendRow_cat_tab"))
            let sheet = openSheet()
            verify(sheet)
            tryCompare(sheet.friend, "handle", "cat_tab", 15000)
            shot("profile")
            const nudge = findChild(sheet, "nudgeButton")
            clickItem(nudge)
            tryCompare(nudge, "phase", "done", 15000)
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

        function test_8_a_shared_streak_is_announced() {
            socialTest.announceMilestone("ann_tab", 7)
            tryVerify(function() {
                const toast = testServices.appState.activeToast
                return toast && toast.message === "@ann_tab \u00B7 7-day streak. You two have been studying together for 7 days."
            })
        }

        function test_7_an_add_friend_link_opens_the_search_with_its_handle() {
            const before = root.sheets.length
            socialTest.openInvite("zoe_tab")
            tryVerify(function() { return root.sheets.length === before + 1 })
            const sheet = openSheet()
            tryCompare(sheet.vm, "query", "zoe_tab")
            compare(findChild(sheet, "friendSearchField").text, "zoe_tab")
            sheet.closeRequested()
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
    }
}
