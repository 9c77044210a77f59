import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Social

// What moves in the friend screens, and that nothing does with reduce
// motion: the large avatar's streak ring and its hue cycle and pulse, the
// small avatar's outline, and the sparkline's one growth.
TestCase {
    id: testCase
    name: "AvatarAndSparklineMotion"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component { id: avatarComponent; GeneratedAvatar { handle: "abc" } }
    Component { id: sparklineComponent; Sparkline { width: 80; height: 36 } }

    function cleanup() { TravikAccessibility.reduceMotion = false }

    function test_streak_effects_data() {
        return [
            { tag: "large 0", large: true, streak: 0, ring: false, outline: 0.3, cycling: false, pulsing: false },
            { tag: "large -3", large: true, streak: -3, ring: false, outline: 0.3, cycling: false, pulsing: false },
            { tag: "large 1", large: true, streak: 1, ring: true, ringOpacity: 0.35, outline: 0.3, cycling: false, pulsing: false },
            { tag: "large 7", large: true, streak: 7, ring: true, ringOpacity: 0.7, outline: 0.3, cycling: true, pulsing: false },
            { tag: "large 29", large: true, streak: 29, ring: true, ringOpacity: 0.7, outline: 0.3, cycling: true, pulsing: false },
            { tag: "large 30", large: true, streak: 30, ring: true, ringOpacity: 1.0, outline: 0.3, cycling: true, pulsing: true },
            { tag: "large 30 reduced", large: true, streak: 30, reduce: true, ring: true, ringOpacity: 1.0, outline: 0.3, cycling: false, pulsing: false },
            { tag: "small 0", large: false, streak: 0, ring: false, outline: 0, cycling: false, pulsing: false },
            { tag: "small 3", large: false, streak: 3, ring: false, outline: 0.25, cycling: false, pulsing: false },
            { tag: "small 7", large: false, streak: 7, ring: false, outline: 0.5, cycling: false, pulsing: false },
            { tag: "small 30", large: false, streak: 30, ring: false, outline: 0.85, cycling: false, pulsing: false },
        ]
    }
    function test_streak_effects(data) {
        TravikAccessibility.reduceMotion = !!data.reduce
        const avatar = createTemporaryObject(avatarComponent, testCase, { large: data.large, friendStreak: data.streak })
        compare(avatar.implicitWidth, data.large ? 76 : 36)
        compare(avatar.showsRing, data.ring)
        compare(findChild(avatar, "streakRing").visible, data.ring)
        if (data.ring) compare(avatar.ringOpacity, data.ringOpacity)
        fuzzyCompare(avatar.outlineOpacity, data.outline, 0.001)
        compare(avatar.hueCycling, data.cycling)
        compare(avatar.pulsing, data.pulsing)
        // What is said to move does move; what is not stays put.
        wait(300)
        compare(avatar.hueTurn > 0, data.cycling)
        compare(avatar.scale > 1, data.pulsing)
    }

    function test_switching_reduce_motion_on_stops_the_motion() {
        const avatar = createTemporaryObject(avatarComponent, testCase, { large: true, friendStreak: 45 })
        tryVerify(function() { return avatar.scale > 1 && avatar.hueTurn > 0 })
        TravikAccessibility.reduceMotion = true
        compare(avatar.scale, 1)
        compare(avatar.hueTurn, 0)
    }

    function test_the_sparkline_grows_once_unless_motion_is_reduced() {
        TravikAccessibility.reduceMotion = true
        let line = createTemporaryObject(sparklineComponent, testCase, { values: [1, 100] })
        compare(line.growth, 1, "full height at once")
        compare(line.heights, [2, 36])

        TravikAccessibility.reduceMotion = false
        line = createTemporaryObject(sparklineComponent, testCase, { values: [1, 100] })
        verify(line.growth < 1, "grows from the bottom")
        tryCompare(line, "growth", 1, 2000)
        // New values only change the heights: no second growth.
        line.values = [50, 10, 0]
        compare(line.growth, 1)
        compare(line.heights.length, 3)
    }
}
