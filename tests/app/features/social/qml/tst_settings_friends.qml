import QtQuick
import QtTest
import Travik.Shell
import Travik.Features.Social

// The friends section of the settings over the real services and the local
// backend: the handle editor under the backend's rules (too short, taken,
// badly formed, changed, then too soon), the request badge, the rows that
// open the requests, the search and the blocked accounts, and the blocked
// list itself.
Item {
    id: root
    width: 900
    height: 700

    property var pushed: []
    property var sheets: []

    QtObject {
        id: navigation
        function push(route) { root.pushed = root.pushed.concat([route]); return null }
        property QtObject overlays: QtObject {
            function openSheet(component, properties) {
                const sheet = component.createObject(sheetLayer, properties)
                if (!sheet) { console.warn(component.errorString()); return null }
                sheet.anchors.fill = sheetLayer
                sheet.closeRequested.connect(function() { sheet.destroy() })
                root.sheets = root.sheets.concat([sheet])
                return sheet
            }
        }
    }

    Rectangle { anchors.fill: parent; color: "#1b1d2a" }
    FriendsSection {
        id: section
        x: 40
        y: 40
        width: 520
        services: testServices
        navigation: navigation
    }
    BlockedUsersView {
        id: blocked
        x: 580
        y: 40
        width: 300
        height: 300
        services: testServices
    }
    Rectangle { id: sheetLayer; anchors.fill: parent; color: "transparent"; z: 10 }

    TestCase {
        name: "FriendsSettings"
        when: windowShown

        function find(name, parent) { return findChild(parent || root, name) }
        // The sheets not closed yet.
        function openSheets() { return root.sheets.filter(function(s) { return s && s.visible !== undefined }) }
        function lastSheet() { const open = openSheets(); return open[open.length - 1] }
        function sheetOpen(sheet) { return openSheets().indexOf(sheet) >= 0 }
        function clickItem(item) {
            verify(item, "nothing to click")
            tryVerify(function() { return item.visible && item.width > 0 })
            mouseClick(item)
        }
        function shot(name) {
            if (socialTest.shotsDir === "") return
            grabImage(root).save(socialTest.shotsDir + "/friends-settings-" + name + ".png")
        }
        function typeHandle(sheet, text) {
            const field = find("handleField", sheet)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (let i = 0; i < text.length; ++i) keyClick(text[i])
            compare(field.text, text)
        }
        function openEditor() {
            const before = openSheets().length
            clickItem(find("handleButton"))
            tryVerify(function() { return openSheets().length === before + 1 })
            return lastSheet()
        }

        function test_1_the_handle_editor_follows_the_backend_rules() {
            socialTest.signIn("")
            tryVerify(function() { return find("handleText").text.indexOf("@user_") === 0 }, 15000)
            const generated = find("handleText").text.substring(1)
            compare(find("handleButton").Accessible.name, "Your handle is @" + generated + ". Click to change.")
            socialTest.stranger("taken_set")

            const sheet = openEditor()
            compare(find("handleField", sheet).text, generated)
            shot("editor")

            // Three characters as typed enable Save; two after trimming send nothing.
            typeHandle(sheet, "ab ")
            verify(find("saveHandle", sheet).enabled)
            clickItem(find("saveHandle", sheet))
            verify(!sheet.submitBusy)
            compare(section.graph.isBusy, false)
            typeHandle(sheet, "ab")
            verify(!find("saveHandle", sheet).enabled)

            const refusals = [
                { handle: "taken_set", banner: "That handle is already taken. Pick a different one." },
                { handle: "bad-name!", banner: "Handles use 3\u201324 letters, numbers, or underscores." },
            ]
            for (const refusal of refusals) {
                typeHandle(sheet, refusal.handle)
                clickItem(find("saveHandle", sheet))
                verify(sheet.submitBusy)
                tryCompare(sheet, "submitBusy", false, 15000)
                compare(section.graph.bannerMessage, refusal.banner, refusal.handle)
                compare(find("bannerText", sheet).text, refusal.banner)
                verify(sheetOpen(sheet), "the editor stays open after a refusal")
                verify(find("saveHandle", sheet).enabled)
            }
            shot("refused")

            // Blanks around the handle are dropped; success shows, then the sheet closes.
            typeHandle(sheet, "  sia_set  ")
            clickItem(find("saveHandle", sheet))
            tryCompare(section.graph, "bannerMessage", "Your handle is now sia_set.", 15000)
            verify(sheet.succeeded)
            shot("changed")
            tryVerify(function() { return openSheets().length === 0 }, 3000, "the editor closes after a change")
            compare(section.graph.bannerMessage, "")
            tryCompare(find("handleText"), "text", "@sia_set", 15000)

            // A second change within 30 days is refused.
            const again = openEditor()
            compare(find("handleField", again).text, "sia_set")
            typeHandle(again, "sia_set2")
            clickItem(find("saveHandle", again))
            tryCompare(section.graph, "bannerMessage", "You can only change your handle once every 30 days.", 15000)
            verify(!again.succeeded)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return openSheets().length === 0 })
            compare(section.graph.bannerMessage, "", "closing clears the banner")
            compare(find("handleText").text, "@sia_set")
        }

        // The blocked-accounts screen enters with the page entrance, and
        // comes back in again after being hidden.
        function test_1_blocked_accounts_enter_fully_shown() {
            const entrance = find("blockedEntrance", blocked)
            const holder = find("entranceHolder", entrance)
            tryCompare(holder, "opacity", 1, 3000)
            tryCompare(holder.transform[0], "y", 0, 3000)
            blocked.visible = false
            compare(entrance.isVisible, false)
            blocked.visible = true
            compare(entrance.isVisible, true)
            tryCompare(holder, "opacity", 1, 3000)
        }

        function test_2_rows_open_requests_search_and_blocked_accounts() {
            verify(!find("requestsBadge").visible)
            verify(!find("blockedCount").visible)
            verify(find("noBlockedAccounts", blocked).visible)

            // Live, for an account that signed in after another one left.
            socialTest.asker("ask_set")
            tryVerify(function() { return find("requestsBadge").visible }, 15000)
            compare(find("requestsBadge").Accessible.name, "1 pending")

            const cases = [
                { row: "friendsRow:Requests", sheet: "pendingRequestsSheet" },
                { row: "friendsRow:Find Friends", sheet: "friendSearchSheet" },
            ]
            for (const c of cases) {
                clickItem(find(c.row))
                tryVerify(function() { return openSheets().length === 1 })
                compare(lastSheet().objectName, c.sheet)
                lastSheet().closeRequested()
                tryVerify(function() { return openSheets().length === 0 })
            }
            clickItem(find("friendsRow:Blocked Accounts"))
            compare(root.pushed, ["blockedAccounts"])
        }

        function test_3_blocked_accounts_are_counted_and_listed() {
            const first = socialTest.friendWith("blk_one", [])
            const second = socialTest.stranger("blk_two")
            socialTest.block(first)
            socialTest.block(second)
            tryCompare(find("blockedCount"), "text", "2", 15000)
            verify(find("blockedCount").visible)
            tryVerify(function() { return find("blocked_blk_one", blocked) !== null && find("blocked_blk_two", blocked) !== null })
            verify(!find("noBlockedAccounts", blocked).visible)
            compare(section.graph.friends.length, 0, "a blocked friend is no friend")
            shot("blocked")
        }
    }
}
