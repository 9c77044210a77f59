import QtQuick
import QtQuick.Controls
import QtTest
import Travik.UI

// Press effects and the underline tab bar's selection rules.
TestCase {
    id: testCase
    name: "Interaction"
    width: 600
    height: 300
    visible: true
    when: windowShown

    Component {
        id: pulseCard
        TapPulse { width: 120; height: 80; Rectangle { width: 120; height: 80; color: "gray" } }
    }
    // A row button wrapped in the pulse, as lists use it.
    Component {
        id: pulsedButton
        TapPulse {
            property alias clicks: button.clicks
            width: 120
            height: 44
            AbstractButton {
                id: button
                property int clicks: 0
                anchors.fill: parent
                onClicked: clicks += 1
            }
        }
    }
    // A screen that owns its selection, as screens do.
    Component {
        id: tabBar
        UnderlineTabBar {
            id: bar
            property int selection: 0
            width: 400
            height: 40
            activeIndex: selection
            onTabActivated: function(index) { bar.selection = index }
            accessibilityName: "Insights section"
            tabs: [{ title: "Overview", systemImage: "chart.bar", selectedSystemImage: "chart.bar.fill" },
                   { title: "Cards", systemImage: "square.stack", selectedSystemImage: "square.stack.fill" }]
        }
    }
    SignalSpy { id: activated; signalName: "tabActivated" }

    function init() { failOnWarning(/.*/); activated.clear() }
    function cleanup() {
        TravikAccessibility.reduceMotion = false
        TravikLayout.compactSizeClass = false
        TravikLayout.dynamicTypeSize = 3
    }

    function test_tap_pulse_data() {
        return [
            { tag: "enabled", enabled: true, reduceMotion: false, shrinks: true, glows: true },
            { tag: "reduce motion", enabled: true, reduceMotion: true, shrinks: false, glows: true },
            { tag: "disabled", enabled: false, reduceMotion: false, shrinks: false, glows: false },
        ]
    }

    function test_tap_pulse(data) {
        TravikAccessibility.reduceMotion = data.reduceMotion
        const card = createTemporaryObject(pulseCard, testCase, { enabled: data.enabled })
        mousePress(card, 60, 40)
        if (data.glows) tryVerify(function() { return card.glow > 0 }, 2000, "glow")
        else waitForRendering(card)
        if (data.shrinks) tryVerify(function() { return card.scale < 1 }, 2000, "shrinks")
        compare(card.scale < 1, data.shrinks, "scale " + card.scale)
        compare(card.glow > 0, data.glows, "glow " + card.glow)
        mouseRelease(card, 60, 40)
    }

    // The pulse only watches: the wrapped button still gets its click, and a
    // disabled row neither pulses nor clicks.
    function test_a_wrapped_button_keeps_its_click_data() {
        return [{ tag: "enabled", enabled: true }, { tag: "disabled", enabled: false }]
    }
    function test_a_wrapped_button_keeps_its_click(data) {
        const card = createTemporaryObject(pulsedButton, testCase, { enabled: data.enabled })
        waitForRendering(card)
        mousePress(card, 60, 22)
        if (data.enabled) tryVerify(function() { return card.glow > 0 && card.scale < 1 }, 2000, "pulse")
        else compare(card.glow, 0)
        mouseRelease(card, 60, 22)
        compare(card.clicks, data.enabled ? 1 : 0)
        if (!data.enabled) compare(card.scale, 1)
    }

    function test_pressing_the_selected_tab_changes_nothing() {
        const bar = createTemporaryObject(tabBar, testCase, { selection: 0 })
        activated.target = bar
        waitForRendering(bar)
        mouseClick(bar, 100, 20)
        compare(activated.count, 0)
        compare(bar.activeIndex, 0)
        mouseClick(bar, 300, 20)
        compare(activated.count, 1)
        compare(bar.activeIndex, 1)
    }

    function test_the_selection_stays_with_the_screen_after_a_click() {
        const bar = createTemporaryObject(tabBar, testCase, { selection: 0 })
        waitForRendering(bar)
        mouseClick(bar, 300, 20)
        compare(bar.activeIndex, 1)
        bar.selection = 0  // the screen changes its mind on its own
        compare(bar.activeIndex, 0)
        verify(findChild(bar, "underline").visible)
    }

    function test_a_selection_outside_the_tabs_marks_none() {
        const bar = createTemporaryObject(tabBar, testCase, { selection: -1 })
        activated.target = bar
        waitForRendering(bar)
        const underline = findChild(bar, "underline")
        verify(!underline.visible, "no underline")
        mouseClick(bar, 100, 20)
        compare(bar.activeIndex, 0)
        compare(activated.count, 1)
        verify(underline.visible)
    }

    function test_bar_modes_data() {
        return [
            { tag: "compact, accessibility size", compact: true, typeSize: 8, scrolling: true, padding: 16 },
            { tag: "compact, ordinary size", compact: true, typeSize: 3, scrolling: false, padding: 16 },
            { tag: "regular, accessibility size", compact: false, typeSize: 8, scrolling: false, padding: 0 },
        ]
    }

    function test_bar_modes(data) {
        TravikLayout.compactSizeClass = data.compact
        TravikLayout.dynamicTypeSize = data.typeSize
        const bar = createTemporaryObject(tabBar, testCase)
        compare(bar.scrolling, data.scrolling)
        compare(bar.sidePadding, data.padding)
    }
}
