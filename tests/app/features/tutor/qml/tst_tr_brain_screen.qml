import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Tutor

// The tutor screen's entrance: pushed, it fades and rises in and ends fully
// shown; as the tab's root the tab's slide brings it in, so it shows at once.
// Its avatar is the still mascot at 0.86 of its size.
TestCase {
    id: testCase
    name: "TrBrainScreen"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: avatar
        TrBrainAvatar { size: 100; mood: "thinking" }
    }

    function hostOf(tab) {
        return createTemporaryObject(Qt.createComponent("qrc:/travik/shell/TabHost.qml"), testCase, {
            tab: tab, tabTitle: "Tab", services: testServices, overlays: null, width: testCase.width, height: testCase.height
        })
    }
    function holderOf(screen) { return findChild(findChild(screen, "trBrainEntrance"), "entranceHolder") }

    function cleanup() { TravikAccessibility.reduceMotion = false }

    function test_a_pushed_screen_enters_and_ends_fully_shown_data() {
        return [{ tag: "motion", reduceMotion: false }, { tag: "reduce motion", reduceMotion: true }]
    }
    function test_a_pushed_screen_enters_and_ends_fully_shown(data) {
        TravikAccessibility.reduceMotion = data.reduceMotion
        const host = hostOf("entranceTest")
        const screen = host.push("tutor", {})
        verify(screen !== null, "the tutor route is registered")
        compare(screen.transitionOwnsEntrance, false)
        const holder = holderOf(screen)
        tryCompare(holder, "opacity", 1, 3000)
        tryCompare(holder.transform[0], "y", 0, 3000)
        compare(holder.scale, 1)
        verify(findChild(screen, "trBrainTabBar").visible)
    }

    function test_the_tab_root_is_brought_in_by_the_tab() {
        const host = hostOf("trbrain")
        const screen = host.currentScreen
        verify(screen !== null && screen.objectName === "trBrainScreen")
        compare(screen.transitionOwnsEntrance, true)
        const holder = holderOf(screen)
        compare(holder.opacity, 1)
        compare(holder.transform[0].y, 0)
    }

    function test_the_avatar_draws_the_still_mascot() {
        const item = createTemporaryObject(avatar, testCase)
        const glyph = findChild(item, "avatarGlyph")
        verify(glyph !== null)
        compare(glyph.size, 86)
        compare(glyph.mood, "thinking")
        compare(item.Accessible.ignored, true)
    }
}
