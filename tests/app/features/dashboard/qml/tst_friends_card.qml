// The friends-this-week card: folded by default only on a compact window,
// the user's choice then holds whatever the window does; the header, the
// chevron and each row are separate controls.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Dashboard

TestCase {
    id: testCase
    name: "FriendsThisWeekCard"
    width: 700
    height: 400
    visible: true
    when: windowShown

    Component {
        id: cardComponent
        SocialFriendsCard {
            width: 600
            stats: [{ id: "id-ana", handle: "ana", total7d: 12 }, { id: "id-ben", handle: "ben", total7d: 3 }]
        }
    }
    SignalSpy { id: friendsSpy; signalName: "friendsRequested" }
    SignalSpy { id: friendSpy; signalName: "friendRequested" }

    function make() {
        const card = createTemporaryObject(cardComponent, testCase)
        friendsSpy.target = card
        friendsSpy.clear()
        friendSpy.target = card
        friendSpy.clear()
        return card
    }
    function cleanup() { TravikLayout.compactSizeClass = false }

    function test_the_layout_sets_the_start_and_a_tap_overrides_it_data() {
        return [
            { tag: "compact", compact: true, startsOpen: false, label: "Expand friends list" },
            { tag: "wide", compact: false, startsOpen: true, label: "Collapse friends list" },
        ]
    }
    function test_the_layout_sets_the_start_and_a_tap_overrides_it(data) {
        TravikLayout.compactSizeClass = data.compact
        const card = make()
        const toggle = findChild(card, "friendsThisWeekToggle")
        compare(card.isExpanded, data.startsOpen)
        compare(toggle.Accessible.name, data.label)
        compare(findChild(card, "friendWeek_ana") !== null, data.startsOpen)

        mouseClick(toggle)
        compare(card.isExpanded, !data.startsOpen)
        compare(card.userOverride, !data.startsOpen)
        // Crossing the compact boundary no longer moves it.
        TravikLayout.compactSizeClass = !data.compact
        compare(card.isExpanded, !data.startsOpen)
        compare(friendsSpy.count, 0, "the chevron never navigates")
    }

    function test_rows_open_profiles_and_the_header_the_tab() {
        const card = make()
        verify(card.isExpanded)
        const header = findChild(card, "friendsThisWeekHeader")
        compare(header.Accessible.name, "Friends this week \u2014 2 friends")
        const row = findChild(card, "friendWeek_ben")
        compare(row.Accessible.name, "@ben, 3 reviews this week")
        mouseClick(row)
        mouseClick(row)
        compare(friendSpy.count, 2)
        compare(friendSpy.signalArguments[1][0], "id-ben")
        compare(friendsSpy.count, 0, "a row never navigates")
        verify(card.isExpanded, "nor toggles")
        mouseClick(header)
        compare(friendsSpy.count, 1)
    }
}
