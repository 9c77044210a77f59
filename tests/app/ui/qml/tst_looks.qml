import QtQuick
import QtQuick.Window
import QtTest
import Travik.UI

// How the design system looks and what it costs at rest: glass panels and
// their shadows, the rainbow line's frame rate, styled card text.
TestCase {
    id: testCase
    name: "Looks"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: panelOnBackground
        Rectangle {
            property alias panel: panel
            width: 600
            height: 500
            color: "black"
            GlassPanel {
                id: panel
                x: 100; y: 60
                width: 400
                height: 300
                tier: "heavy"
            }
        }
    }

    function brightness(image, x, y) {
        const c = image.pixel(x, y)
        return Math.max(c.r, c.g, c.b) * 255
    }

    // Nothing of the panel's light may show outside its rounded corners.
    function test_glass_light_stays_inside_the_rounded_corners() {
        const scene = createTemporaryObject(panelOnBackground, testCase)
        waitForRendering(scene)
        const image = grabImage(scene)
        const left = scene.panel.x, top = scene.panel.y, right = left + scene.panel.width - 1
        for (const [x, y] of [[left + 1, top], [left + 2, top], [left, top + 2], [left + 3, top + 1],
                              [right - 2, top], [right, top + 2]]) {
            verify(brightness(image, x, y) <= 4, `(${x - left}, ${y - top}): ${brightness(image, x, y)}`)
        }
        // Inside, the top hairline and the glass show.
        verify(brightness(image, left + 200, top) > 10)
        verify(brightness(image, left + 120, top + 60) > 10)
    }

    Component {
        id: panelOnLight
        Rectangle {
            property alias panel: panel
            width: 600
            height: 500
            color: "#d0d0d0"
            GlassPanel {
                id: panel
                x: 100; y: 60
                width: 400
                height: 300
            }
        }
    }

    // Every tier casts its shadow, below more than above, on any renderer.
    function test_every_tier_casts_a_shadow() {
        const scene = createTemporaryObject(panelOnLight, testCase)
        for (const tier of ["light", "medium", "heavy"]) {
            scene.panel.tier = tier
            waitForRendering(scene)
            const image = grabImage(scene)
            const background = brightness(image, 5, 5)
            const below = brightness(image, 300, 60 + 300 + 6)
            const above = brightness(image, 300, 60 - 6)
            verify(below < background - 8, `${tier}: below ${below}, background ${background}`)
            verify(above > below, `${tier}: above ${above}, below ${below}`)
        }
    }

    Component {
        id: rainbowComponent
        RainbowGradientLine { width: 400; mood: "happy" }
    }
    Connections {
        id: frames
        property int count: 0
        target: testCase.Window.window
        function onFrameSwapped() { frames.count += 1 }
    }

    // The drift moves, but a window that shows only the line repaints a
    // few times a second, not at the display's frame rate.
    function test_rainbow_line_drifts_at_a_low_frame_rate() {
        TravikActivity.noteActivity()
        const line = createTemporaryObject(rainbowComponent, testCase)
        waitForRendering(line)
        const hue = line.hue
        frames.count = 0
        wait(1000)
        verify(line.hue !== hue)
        verify(frames.count <= 20, "frames in 1 s: " + frames.count)
        verify(frames.count >= 2, "frames in 1 s: " + frames.count)

        line.visible = false
        waitForRendering(testCase)
        frames.count = 0
        wait(500)
        compare(frames.count, 0)
    }

    // Left alone, the window stops drawing; the next input resumes it.
    function test_rainbow_line_rests_while_nobody_uses_the_application() {
        const saved = TravikActivity.idleAfterMs
        TravikActivity.idleAfterMs = 200
        TravikActivity.noteActivity()
        const line = createTemporaryObject(rainbowComponent, testCase)
        tryVerify(() => !TravikActivity.userActive, 2000)
        waitForRendering(testCase)
        const hue = line.hue
        frames.count = 0
        wait(500)
        compare(frames.count, 0)
        compare(line.hue, hue)
        mouseMove(testCase, 10, 10)
        verify(TravikActivity.userActive)
        tryVerify(() => line.hue !== hue)
        TravikActivity.idleAfterMs = saved
        TravikActivity.noteActivity()
    }

    // The "sad" mood swings 15 degrees and back every 6 s each way.
    function test_rainbow_hue_follows_the_mood_cycle() {
        const line = createTemporaryObject(rainbowComponent, testCase, { mood: "sad" })
        fuzzyCompare(line.hueAt(0), 0, 0.001)
        fuzzyCompare(line.hueAt(3000), 7.5, 0.001)
        fuzzyCompare(line.hueAt(6000), 15, 0.001)
        fuzzyCompare(line.hueAt(9000), 7.5, 0.001)
        fuzzyCompare(line.hueAt(12000), 0, 0.001)
        line.mood = "happy"   // a full turn every 4 s, one way
        fuzzyCompare(line.hueAt(1000), 90, 0.001)
        fuzzyCompare(line.hueAt(5000), 90, 0.001)
    }

    Component {
        id: styledText
        Text { textFormat: Text.StyledText; font.pixelSize: 14 }
    }
    Component {
        id: plainText
        Text { textFormat: Text.PlainText; font.pixelSize: 14 }
    }

    // Highlighted card text keeps its runs of spaces and its tabs.
    function test_highlighted_text_keeps_its_white_space() {
        function styledWidth(text) {
            return createTemporaryObject(styledText, testCase,
                                         { text: TravikText.highlightedTemplateFields(text, true) }).implicitWidth
        }
        function plainWidth(text) { return createTemporaryObject(plainText, testCase, { text: text }).implicitWidth }
        fuzzyCompare(styledWidth("a    b"), plainWidth("a    b"), 1)
        fuzzyCompare(styledWidth("   indented"), plainWidth("   indented"), 1)
        fuzzyCompare(styledWidth("{{Front}}   x"), plainWidth("[Front]   x"), 1)
        verify(styledWidth("a\tb") > styledWidth("a b") + 10)
        // A single space between words stays a place to wrap.
        const wrapped = createTemporaryObject(styledText, testCase,
            { width: 60, wrapMode: Text.Wrap, text: TravikText.highlightedTemplateFields("alpha beta gamma", true) })
        verify(wrapped.lineCount > 1)
    }
}
