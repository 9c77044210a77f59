import QtQuick
import QtTest
import Travik.UI

// Live backgrounds: the loop plays over the drawn fallback, and the fallback
// stands alone with reduce motion or without the video.
TestCase {
    id: testCase
    name: "LoopBackground"
    width: 480
    height: 270
    visible: true
    when: windowShown

    property var savedDirs: []

    Component {
        id: liveBackground
        AnimatedLoopBackground { width: 480; height: 270 }
    }

    function player(background) { return findChild(background, "loopPlayer") }

    function initTestCase() { savedDirs = BackgroundSettings.loopVideoDirs }
    function init() {
        failOnWarning(/.*/)
        BackgroundSettings.loopVideoDirs = [loopVideoSourceDir]
        TravikAccessibility.reduceMotion = false
    }
    function cleanup() {
        BackgroundSettings.loopVideoDirs = savedDirs
        TravikAccessibility.reduceMotion = false
    }

    function test_every_live_preset_has_its_video() {
        for (const raw of ["constellation_live", "topographic_live", "blueprint_live",
                           "halftone_live", "aurora_live", "isometric_live"]) {
            const url = BackgroundSettings.loopVideoUrl(raw).toString()
            verify(url.endsWith("/" + raw.replace("_live", "") + "-loop-1920x1080.mp4"), raw + ": " + url)
        }
        compare(BackgroundSettings.loopVideoUrl("constellation").toString(), "")
    }

    function test_live_preset_plays_over_its_fallback() {
        const background = createTemporaryObject(liveBackground, testCase, { preset: "aurora_live" })
        verify(background.playsVideo)
        const loader = player(background)
        tryCompare(loader, "status", Loader.Ready)
        verify(loader.item.url.toString().endsWith("aurora-loop-1920x1080.mp4"))
        tryVerify(() => loader.item.hasFrame, 10000, "the loop plays")
    }

    function test_switching_live_presets_keeps_the_player() {
        const background = createTemporaryObject(liveBackground, testCase, { preset: "topographic_live" })
        const loader = player(background)
        tryCompare(loader, "status", Loader.Ready)
        const first = loader.item
        background.preset = "blueprint_live"
        compare(loader.item, first)
        verify(first.url.toString().endsWith("blueprint-loop-1920x1080.mp4"))
    }

    function test_unplayable_file_leaves_the_fallback_without_a_word() {
        BackgroundSettings.loopVideoDirs = [uiFixtureDir + "/unplayable-videos"]
        const background = createTemporaryObject(liveBackground, testCase, { preset: "aurora_live" })
        const loader = player(background)
        tryCompare(loader, "status", Loader.Ready)
        // The player tries the file three times, then leaves it.
        tryCompare(loader.item, "retries", 2, 10000)
        verify(!loader.item.hasFrame)
    }

    function test_fallback_stands_alone_data() {
        return [
            { tag: "reduce motion", reduceMotion: true, dirs: null },
            { tag: "video missing", reduceMotion: false, dirs: ["/nonexistent-travik-videos"] },
        ]
    }

    function test_fallback_stands_alone(data) {
        if (data.dirs) BackgroundSettings.loopVideoDirs = data.dirs
        TravikAccessibility.reduceMotion = data.reduceMotion
        const background = createTemporaryObject(liveBackground, testCase, { preset: "aurora_live" })
        verify(!background.playsVideo)
        compare(player(background).status, Loader.Null)
        compare(BackgroundSettings.staticFallback("aurora_live"), "ink_indigo")
    }

    function test_reduce_motion_removes_a_playing_video() {
        const background = createTemporaryObject(liveBackground, testCase, { preset: "constellation_live" })
        const loader = player(background)
        tryCompare(loader, "status", Loader.Ready)
        TravikAccessibility.reduceMotion = true
        compare(loader.item, null)
        TravikAccessibility.reduceMotion = false
        tryCompare(loader, "status", Loader.Ready)
    }
}
