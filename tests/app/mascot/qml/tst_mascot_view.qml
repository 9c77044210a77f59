import QtQuick
import QtTest
import Travik.UI
import Travik.Mascot

Item {
    id: root
    width: 1200
    height: 860

    Rectangle { anchors.fill: parent; color: "#141629" }

    Component {
        id: mascotComponent
        MascotView {}
    }
    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
    Component {
        id: galleryComponent
        Grid {
            columns: 8
            spacing: 12
            padding: 16
            Repeater {
                model: MascotCatalog.moods
                Column {
                    required property string modelData
                    spacing: 2
                    MascotView { mood: parent.modelData; size: 110; showMoodOverlay: true }
                    Text { text: parent.modelData; color: "white"; font.pixelSize: 11; anchors.horizontalCenter: parent.horizontalCenter }
                }
            }
        }
    }

    TestCase {
        name: "MascotView"
        when: windowShown

        function shot(item, name) {
            if (shotDir === "") return
            const image = grabImage(item)
            image.save(shotDir + "/" + name + ".png")
        }

        function cleanup() { TravikAccessibility.reduceMotion = false }

        function test_allMoodsDrawnWithTheirEmblems() {
            const gallery = createTemporaryObject(galleryComponent, root)
            verify(gallery)
            waitForRendering(gallery)
            wait(300)
            shot(root, "mascot-moods")
        }

        function test_aTapSaysTheNextLineAndItClears() {
            const mascot = createTemporaryObject(mascotComponent, root, { mood: "dead", size: 120, x: 200, y: 200 })
            const bubble = findChild(mascot, "mascotBubble")
            verify(!bubble.visible)
            const stage = findChild(mascot, "mascotStage")
            mouseClick(stage)
            tryCompare(bubble, "visible", true)
            compare(bubble.text, "...")
            wait(400)  // past the double-tap window
            mouseClick(stage)
            tryCompare(bubble, "text", ".")
            tryCompare(bubble, "visible", false, 5000)
        }

        function test_theBubbleShowsOutsideTextLiterally() {
            const line = "Back in <img src=x onerror=alert(1)>? I kept your place."
            const mascot = createTemporaryObject(mascotComponent, root,
                { mood: "happy", size: 104, showDialogue: true, dialogue: line, x: 300, y: 100 })
            const bubble = findChild(mascot, "mascotBubble")
            verify(bubble.visible)
            compare(bubble.text, line)
            compare(bubble.body.textFormat, Text.PlainText)
            shot(mascot, "mascot-hero-bubble")
        }

        function test_withoutALineTheBubbleSaysTheMoodsOwn() {
            const mascot = createTemporaryObject(mascotComponent, root, { mood: "happy", showDialogue: true })
            compare(findChild(mascot, "mascotBubble").text, "Ready to learn!")
        }

        function test_aHiddenMascotRunsNoTimer() {
            const mascot = createTemporaryObject(mascotComponent, root, { mood: "happy", interactionLevel: "full", x: 500, y: 300 })
            const reactions = findChild(mascot, "mascotReactions")
            verify(reactions.timerPending)  // the whisper's wait
            mouseClick(findChild(mascot, "mascotStage"))
            verify(reactions.timerPending)
            TravikActivity.noteActivity()
            const clock = findChild(mascot, "mascotIdleLife")
            verify(clock.running)
            mascot.visible = false
            verify(!reactions.timerPending)
            verify(!clock.running)
            compare(clock.pendingTickMs(), -1)
            compare(reactions.tapLine, "")
            mascot.visible = true
            verify(reactions.timerPending)  // shown again: the quiet time starts over
        }

        function test_idleLifeRestsWhileNobodyUsesTheApplication() {
            const mascot = createTemporaryObject(mascotComponent, root, { mood: "proud", x: 500, y: 500 })
            TravikActivity.idleAfterMs = 300
            TravikActivity.noteActivity()
            verify(mascot.idle)
            tryVerify(function() { return mascot.breathe > 0 }, 3000, "the mascot never breathes")
            tryCompare(mascot, "idle", false, 3000)
            compare(mascot.breathe, 0)
            const emblem = findChild(mascot, "mascotMoodOverlay")
            const still = emblem.elapsed
            wait(300)
            compare(emblem.elapsed, still)
            TravikActivity.idleAfterMs = 20000
            TravikActivity.noteActivity()
            verify(mascot.idle)
        }

        // The idle life moves on one slow clock shared by every mascot, not
        // on every frame: a dozen changes of the breath take about a second.
        function test_idleLifeMovesOnTheSlowClock() {
            const mascot = createTemporaryObject(mascotComponent, root, { mood: "happy", x: 500, y: 500 })
            const other = createTemporaryObject(mascotComponent, root, { mood: "proud", x: 700, y: 500 })
            TravikActivity.noteActivity()
            const spy = createTemporaryObject(signalSpyComponent, root, { target: mascot, signalName: "breatheChanged" })
            const started = Date.now()
            tryVerify(function() { return spy.count >= 12 }, 5000, "the mascot stopped breathing")
            const seconds = (Date.now() - started) / 1000
            verify(spy.count <= 13 * seconds + 2, spy.count + " changes in " + seconds + " s")
            // Both mascots read the same ticks, so they repaint together.
            // The two readings are taken one after the other, so a busy
            // machine may part them; one close pair of readings is enough.
            const period = 1000 / 12
            let apart = period / 2
            for (let sample = 0; sample < 20 && apart > 2 && apart < period - 2; ++sample) {
                apart = Math.abs(findChild(mascot, "mascotIdleLife").pendingTickMs()
                                 - findChild(other, "mascotIdleLife").pendingTickMs()) % period
                if (apart > 2 && apart < period - 2) wait(5)
            }
            verify(apart <= 2 || apart >= period - 2, "ticks " + apart + " ms apart")
        }

        // An emblem's pulse scales its drawing as a whole: the drawing
        // keeps its size, so no text is laid out again on a tick.
        function test_theEmblemPulsesWithoutRedrawingItsParts() {
            const mascot = createTemporaryObject(mascotComponent, root, { mood: "proud", size: 100, x: 300, y: 500 })
            TravikActivity.noteActivity()
            const emblem = findChild(mascot, "mascotMoodOverlay")
            const sparkle = findChild(emblem, "emblemElement1")
            const width = sparkle.width
            const scale = sparkle.scale
            compare(width, 9)  // 0.09 × S
            tryVerify(function() { return sparkle.scale !== scale }, 3000, "the emblem never pulses")
            compare(sparkle.width, width)
        }

        function test_accessibility() {
            const basic = createTemporaryObject(mascotComponent, root, { mood: "thinking" })
            compare(basic.Accessible.name, "Travik the elephant mascot, feeling thinking")
            compare(basic.Accessible.description, "Click to greet")
            const full = createTemporaryObject(mascotComponent, root, { mood: "nonsense", interactionLevel: "full" })
            compare(full.Accessible.name, "Travik the elephant mascot, feeling thinking")
            compare(full.Accessible.description, "Click to greet, double-click to wave, press and hold for quick actions")
        }

        function test_accessoriesAreWorn() {
            const mascot = createTemporaryObject(mascotComponent, root,
                { mood: "happy", size: 160, x: 40, y: 40,
                  equippedAccessories: ["party_hat", "cool_shades", "scarf", "hero_cape", "double_gems"] })
            compare(mascot.accessories.length, 4)
            const names = []
            function walk(item) {
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.objectName === "mascotAccessory") names.push(child.Accessible.name)
                    walk(child)
                }
            }
            walk(mascot)
            compare(names.sort(), ["Wearing Cool Shades", "Wearing Hero Cape", "Wearing Party Hat", "Wearing Red Scarf"])
            waitForRendering(mascot)
            shot(mascot, "mascot-accessories")
        }

        // A caller's frames replace the drawn elephant; a one-shot pass over
        // them rests on its rest frame and reports its end once.
        SignalSpy { id: completed; signalName: "oneShotComplete" }

        function overrideMascot(frames, rest, start) {
            const mascot = createTemporaryObject(mascotComponent, root,
                { mood: "celebrating", size: 160, x: 700, y: 100, spriteFrameOverride: frames,
                  oneShotRestIndex: rest })
            completed.clear()
            completed.target = mascot
            mascot.oneShotStart = start
            return mascot
        }
        function shownFrame(mascot) {
            const lower = findChild(mascot, "mascotOverrideFrame")
            return lower.visible ? String(lower.source) : ""
        }

        function test_frameOverrideEndsAtOnceWhenThereIsNothingToPlay_data() {
            const geyser = TravikArt.gemGeyserFrames
            return [
                { tag: "reduced motion rests on the rest frame", frames: geyser, rest: 21, reduce: true, shown: String(geyser[21]) },
                { tag: "reduced motion, no rest index: the last", frames: geyser, rest: -1, reduce: true, shown: String(geyser[21]) },
                { tag: "one frame", frames: [geyser[5]], rest: -1, reduce: false, shown: String(geyser[5]) },
                { tag: "an out-of-range rest index shows the first", frames: geyser, rest: 40, reduce: true, shown: String(geyser[0]) },
                { tag: "no frames draw nothing", frames: [], rest: -1, reduce: false, shown: "" },
            ]
        }
        function test_frameOverrideEndsAtOnceWhenThereIsNothingToPlay(data) {
            TravikAccessibility.reduceMotion = data.reduce
            const mascot = overrideMascot(data.frames, data.rest, MascotCatalog.nowSeconds())
            tryCompare(completed, "count", 1, 1000)
            compare(shownFrame(mascot), data.shown)
            verify(!findChild(mascot, "mascotOverrideUpperFrame").visible)
            // The drawn elephant is not shown under the caller's frames.
            verify(!findChild(mascot, "mascotBody").visible)
            wait(200)
            compare(completed.count, 1)
        }

        function test_frameOverridePlaysOnceAndRests() {
            const frames = TravikArt.gemGeyserFrames.slice(0, 4)
            const mascot = overrideMascot(frames, 0, MascotCatalog.nowSeconds())
            // Three steps at 12 a second end in a quarter of a second; the
            // animator's tests pin the timing, here a slow machine may lag.
            tryCompare(completed, "count", 1, 10000)
            compare(shownFrame(mascot), String(frames[0]))
            wait(300)
            compare(completed.count, 1)
            // Back to the elephant without the override.
            mascot.spriteFrameOverride = null
            verify(findChild(mascot, "mascotBody").visible)
            verify(!findChild(mascot, "mascotOverrideFrame").visible)
        }

        function test_aNewStartCancelsTheFirstPass() {
            const geyser = TravikArt.gemGeyserFrames
            const mascot = overrideMascot(geyser, -1, MascotCatalog.nowSeconds() + 1)
            // Before its start a one-shot shows its first frame.
            compare(shownFrame(mascot), String(geyser[0]))
            mascot.oneShotStart = MascotCatalog.nowSeconds() - 10
            tryCompare(completed, "count", 1, 1000)
            compare(shownFrame(mascot), String(geyser[21]))
            wait(1500)  // past the first pass's end
            compare(completed.count, 1)
        }
    }
}
