// The elephant mascot Travik wherever the application shows it: the body
// (MascotBody, its pose from the sprite clock) with breathing, blinking, ear
// sway, twitches and weight shifts; a glow for some moods; sparkles while
// celebrating; the mood emblem and the burst on a mood change; the worn
// accessories; and a speech bubble. At the full interaction level it also
// answers double taps, long presses (a quick-action dialog) and drags, and
// whispers after 30 quiet seconds; there it is a Tab stop too, Return or
// Space greeting and the Menu key or Shift+F10 asking for the dialog. Its rules are MascotReactions'; every
// timer here belongs to this item and stops when it goes or is hidden.
//
// Interface:
//   mood, size                the mood's raw value (unknown: thinking), S
//   showDialogue, dialogue    the bubble and its line (plain text)
//   equippedAccessories       worn catalog item ids, in order
//   showMoodOverlay           emblem and burst
//   autoplaySprite            loop the sprite on the shared clock
//   spriteFrameOverride       pictures (URLs) to play instead of the drawn
//                             elephant, or null; an empty list draws nothing
//   oneShotStart              a one-shot pass from this instant (seconds
//                             on MascotCatalog.nowSeconds()'s animation
//                             clock; NaN for none), resting on
//                             oneShotRestIndex (-1: the last frame), then
//                             oneShotComplete() once
//   externalTapTrigger, ambientAnimateTrigger   counters: greet / play once
//   interactionLevel          "basic" or "full"
//   eventReaction             "", "wince", "smug" or "bounce"
import QtQuick
import Travik.Mascot
import QtQuick.Shapes
import Travik.UI

Item {
    id: mascot

    property string mood: "happy"
    property real size: 100
    property bool showDialogue: false
    property string dialogue: ""
    property var equippedAccessories: []
    property bool showMoodOverlay: true
    property bool autoplaySprite: false
    property var spriteFrameOverride: null
    property real oneShotStart: NaN
    property int oneShotRestIndex: -1
    property int externalTapTrigger: 0
    property int ambientAnimateTrigger: 0
    property string interactionLevel: "basic"
    property string eventReaction: ""
    signal oneShotComplete()
    signal quickMenuRequested()

    readonly property string knownMood: MascotCatalog.isMood(mood) ? mood : "thinking"
    readonly property bool full: interactionLevel === "full"
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property string displayedMood: reactions.displayedMood
    readonly property var accessories: MascotCatalog.accessories(equippedAccessories || [])
    // On screen and visible: only then do timers and animations run.
    readonly property bool live: visible && Window.window !== null && Window.window.visible
                                 && Window.window.visibility !== Window.Minimized
    // The bubble shows while a tap line or a whisper is said, or always
    // with showDialogue. What it says: a tap line, the whisper, the given line, the
    // mood's own line.
    readonly property string whisper: full && reactions.whisperVisible ? reactions.whisperLine() : ""
    readonly property bool bubbleShown: reactions.tapLine !== "" || whisper !== "" || showDialogue
    readonly property string bubbleText: reactions.tapLine !== "" ? reactions.tapLine
                                         : whisper !== "" ? whisper
                                         : dialogue !== "" ? dialogue
                                         : MascotCatalog.defaultDialogue(knownMood)

    // Animated state (the view's private fields); the idle life's from
    // MascotIdleLife below.
    readonly property real breathe: idleLife.breathe
    readonly property real earSway: idleLife.earSway
    readonly property real earTwitchAngle: idleLife.earTwitch
    readonly property real weightShiftY: idleLife.weightShift
    property real eyelidClose: 0
    property real clickRotation: 0
    property real clickScale: 1
    property real clickXOffset: 0
    property real clickYOffset: 0
    property real clickFlipY: 0
    property real dragX: 0
    property real dragY: 0
    property real spriteNow: MascotCatalog.nowSeconds()
    property bool appeared: false
    // 1.08 while a tap bounces: springs up with (0.3, 0.5), back with (0.3, 0.7).
    property real tapScale: reactions.tapBounce ? 1.08 : 1
    Behavior on tapScale {
        enabled: !mascot.reduceMotion
        SpringMotion { response: 0.3; dampingFraction: reactions.tapBounce ? 0.5 : 0.7 }
    }

    implicitWidth: Math.max(size, bubble.visible ? bubble.implicitWidth : 0)
    implicitHeight: stage.height + (bubble.visible ? bubble.implicitHeight + 8 : 0)

    Accessible.role: Accessible.Button
    Accessible.name: "Travik the elephant mascot, feeling " + knownMood
    Accessible.description: full ? "Click to greet, double-click to wave, press and hold for quick actions" : "Click to greet"
    Accessible.onPressAction: greet(true)

    activeFocusOnTab: full
    Keys.onReturnPressed: greet(true)
    Keys.onEnterPressed: greet(true)
    Keys.onSpacePressed: greet(true)
    Keys.onMenuPressed: if (full) quickMenuRequested()
    Keys.onPressed: (event) => {
        if (!full || event.key !== Qt.Key_F10 || event.modifiers !== Qt.ShiftModifier) return
        event.accepted = true
        quickMenuRequested()
    }

    MascotReactions {
        id: reactions
        objectName: "mascotReactions"
        mood: mascot.knownMood
        fullLevel: mascot.full
        reduceMotion: mascot.reduceMotion
        autoplay: mascot.autoplaySprite
        showMoodOverlay: mascot.showMoodOverlay
        oneShotRunning: !isNaN(mascot.oneShotStart) && oneShotTimer.running
        active: mascot.live
    }

    Component.onCompleted: appeared = true
    onExternalTapTriggerChanged: if (appeared) greet(true)
    onAmbientAnimateTriggerChanged: if (appeared) reactions.playSpriteOnce()
    onEventReactionChanged: if (reactions.offerEvent(eventReaction)) playEventReaction(eventReaction)

    function greet(withHaptic) {
        if (withHaptic) TravikHaptics.perform("alignment")
        const greeting = reactions.greet()
        if (greeting.flourish) playClickAnimation(Math.floor(Math.random() * 7))
    }

    // The seven flourishes: wave, pulse, spin, flip, hop, shake, jump.
    function playClickAnimation(kind) {
        const anim = [waveAnim, pulseAnim, spinAnim, flipAnim, hopAnim, shakeAnim, jumpAnim][kind]
        if (kind === 2) spinAnim.to = clickRotation + 360
        if (kind === 3) flipAnim.to = clickFlipY + 360
        anim.restart()
        settle.restart()
    }

    function playEventReaction(name) {
        if (name === "wince") { winceAnim.base = clickRotation; winceAnim.restart() }
        else if (name === "smug") { smugAnim.base = clickRotation; smugAnim.restart() }
        else if (name === "bounce") bounceAnim.restart()
    }

    // ---- sprite clock -------------------------------------------------
    readonly property bool overridden: Array.isArray(spriteFrameOverride)
    readonly property int frameCount: overridden ? spriteFrameOverride.length : 30
    readonly property var spriteFrame: MascotCatalog.spriteFrame(frameCount, reduceMotion, autoplaySprite,
                                                                 reactions.spritePlayStart, oneShotStart,
                                                                 oneShotRestIndex, spriteNow)
    readonly property real pose: spriteFrame.lower < 0 ? 0
        : (spriteFrame.lower + spriteFrame.upperOpacity * (spriteFrame.upper - spriteFrame.lower)) / 29
    FrameAnimation {
        running: mascot.live && mascot.spriteFrame.moving
        onTriggered: mascot.spriteNow = MascotCatalog.nowSeconds()
    }
    // A new one-shot or timed pass: read the clock at once so the animation starts.
    onOneShotStartChanged: {
        spriteNow = MascotCatalog.nowSeconds()
        oneShotTimer.stop()
        if (isNaN(oneShotStart)) return
        const remaining = reduceMotion || frameCount < 2 ? 0
                          : Math.max(0, oneShotStart + (frameCount - 1) / 12 - spriteNow)
        oneShotTimer.interval = Math.ceil(remaining * 1000)
        oneShotTimer.start()
    }
    Connections {
        target: reactions
        function onStateChanged() { mascot.spriteNow = MascotCatalog.nowSeconds() }
    }
    Timer {
        id: oneShotTimer
        onTriggered: mascot.oneShotComplete()
    }

    // ---- idle life ----------------------------------------------------
    // Like the window's other decorative loops, the idle life rests while
    // nobody has used the application for a while (TravikActivity), so an
    // unattended window draws nothing. While it runs, the decorative loops'
    // shared clock (12 ticks a second) moves all of it: a window with two
    // mascots repaints their rectangles 12 times a second, not on every
    // frame.
    readonly property bool idle: live && !reduceMotion && TravikActivity.userActive
    MascotIdleLife {
        id: idleLife
        objectName: "mascotIdleLife"
        mood: mascot.knownMood
        running: mascot.idle
    }
    onIdleChanged: if (!idle) { blink.stop(); eyelidClose = 0 }
    // A blink is too quick for the slow clock: its own two short steps.
    Timer {
        id: blinkLoop
        running: mascot.idle
        repeat: true
        interval: 2000 + Math.random() * 5000
        onTriggered: {
            interval = 2000 + Math.random() * 5000
            if (reactions.eyelidsMayClose) blink.restart()
        }
    }
    SequentialAnimation {
        id: blink
        NumberAnimation { target: mascot; property: "eyelidClose"; to: 1; duration: TravikMotion.duration("mascotBlink") }
        NumberAnimation { target: mascot; property: "eyelidClose"; to: 0; duration: TravikMotion.duration("mascotBlink") }
    }

    // ---- flourishes and reactions ------------------------------------
    SequentialAnimation {
        id: waveAnim
        NumberAnimation { target: mascot; property: "clickRotation"; to: 8; duration: TravikMotion.duration("mascotTiltOut"); easing.type: Easing.InOutQuad }
        NumberAnimation { target: mascot; property: "clickRotation"; to: -8; duration: TravikMotion.duration("mascotTiltOut"); easing.type: Easing.InOutQuad }
        NumberAnimation { target: mascot; property: "clickRotation"; to: 0; duration: TravikMotion.duration("formFade"); easing.type: Easing.InOutQuad }
    }
    SequentialAnimation {
        id: pulseAnim
        NumberAnimation { target: mascot; property: "clickScale"; to: 1.12; duration: TravikMotion.duration("mascotSquash"); easing.type: Easing.OutQuad }
        NumberAnimation { target: mascot; property: "clickScale"; to: 0.94; duration: TravikMotion.duration("mascotSquash"); easing.type: Easing.InQuad }
        NumberAnimation { target: mascot; property: "clickScale"; to: 1.0; duration: TravikMotion.duration("formFade"); easing.type: Easing.OutQuad }
    }
    readonly property var overshoot: [0.34, 1.56, 0.64, 1, 1, 1]
    ParallelAnimation {
        id: spinAnim
        property real to: 360
        NumberAnimation { target: mascot; property: "clickRotation"; to: spinAnim.to; duration: TravikMotion.duration("mascotReactionPop"); easing.type: Easing.Bezier; easing.bezierCurve: mascot.overshoot }
        NumberAnimation { target: mascot; property: "clickScale"; to: 1.1; duration: TravikMotion.duration("mascotReactionPop"); easing.type: Easing.Bezier; easing.bezierCurve: mascot.overshoot }
    }
    ParallelAnimation {
        id: flipAnim
        property real to: 360
        NumberAnimation { target: mascot; property: "clickFlipY"; to: flipAnim.to; duration: TravikMotion.duration("mascotReactionPop"); easing.type: Easing.Bezier; easing.bezierCurve: mascot.overshoot }
        NumberAnimation { target: mascot; property: "clickScale"; to: 1.1; duration: TravikMotion.duration("mascotReactionPop"); easing.type: Easing.Bezier; easing.bezierCurve: mascot.overshoot }
    }
    ParallelAnimation {
        id: hopAnim
        NumberAnimation { target: mascot; property: "clickYOffset"; to: -10; duration: TravikMotion.duration("formFade"); easing.type: Easing.OutQuad }
        NumberAnimation { target: mascot; property: "clickScale"; to: 1.08; duration: TravikMotion.duration("formFade"); easing.type: Easing.OutQuad }
    }
    SequentialAnimation {
        id: shakeAnim
        loops: 2
        NumberAnimation { target: mascot; property: "clickXOffset"; to: 6; duration: 120; easing.type: Easing.InOutQuad }
        NumberAnimation { target: mascot; property: "clickXOffset"; to: 0; duration: 120; easing.type: Easing.InOutQuad }
    }
    ParallelAnimation {
        id: jumpAnim
        NumberAnimation { target: mascot; property: "clickYOffset"; to: -12; duration: TravikMotion.duration("formFade"); easing.type: Easing.OutQuad }
        NumberAnimation { target: mascot; property: "clickScale"; to: 1.1; duration: TravikMotion.duration("formFade"); easing.type: Easing.OutQuad }
    }
    SequentialAnimation {
        id: settle
        PauseAnimation { duration: 650 }
        ParallelAnimation {
            NumberAnimation { target: mascot; property: "clickScale"; to: 1; duration: TravikMotion.duration("mascotSettle"); easing.type: Easing.OutQuad }
            NumberAnimation { target: mascot; property: "clickXOffset"; to: 0; duration: TravikMotion.duration("mascotSettle"); easing.type: Easing.OutQuad }
            NumberAnimation { target: mascot; property: "clickYOffset"; to: 0; duration: TravikMotion.duration("mascotSettle"); easing.type: Easing.OutQuad }
        }
    }
    SequentialAnimation {
        id: winceAnim
        property real base: 0
        ScriptAction { script: { winceBack.stop(); winceIn.restart() } }
        PauseAnimation { duration: 300 }
        ScriptAction { script: { winceIn.stop(); winceBack.restart() } }
    }
    ParallelAnimation {
        id: winceIn
        SpringMotion { target: mascot; property: "clickScale"; to: 0.94; response: 0.25; dampingFraction: 0.55 }
        SpringMotion { target: mascot; property: "clickRotation"; to: winceAnim.base - 4; response: 0.25; dampingFraction: 0.55 }
    }
    ParallelAnimation {
        id: winceBack
        SpringMotion { target: mascot; property: "clickScale"; to: 1; response: 0.3; dampingFraction: 0.7 }
        SpringMotion { target: mascot; property: "clickRotation"; to: winceAnim.base; response: 0.3; dampingFraction: 0.7 }
    }
    SequentialAnimation {
        id: smugAnim
        property real base: 0
        ParallelAnimation {
            NumberAnimation { target: mascot; property: "clickRotation"; to: smugAnim.base + 2; duration: TravikMotion.duration("mascotReactionPop"); easing.type: Easing.Bezier; easing.bezierCurve: mascot.overshoot }
            NumberAnimation { target: mascot; property: "clickScale"; to: 1.04; duration: TravikMotion.duration("mascotReactionPop"); easing.type: Easing.Bezier; easing.bezierCurve: mascot.overshoot }
        }
        ParallelAnimation {
            NumberAnimation { target: mascot; property: "clickRotation"; to: smugAnim.base; duration: TravikMotion.duration("mascotSettle"); easing.type: Easing.OutQuad }
            NumberAnimation { target: mascot; property: "clickScale"; to: 1; duration: TravikMotion.duration("mascotSettle"); easing.type: Easing.OutQuad }
        }
    }
    SequentialAnimation {
        id: bounceAnim
        ScriptAction { script: { bounceDown.stop(); bounceSettle.stop(); bounceUp.restart(); bounceGrow.restart() } }
        PauseAnimation { duration: 250 }
        ScriptAction { script: { bounceUp.stop(); bounceDown.restart() } }
        PauseAnimation { duration: 100 }
        ScriptAction { script: { bounceGrow.stop(); bounceSettle.restart() } }
    }
    SpringMotion { id: bounceUp; target: mascot; property: "clickYOffset"; to: -12; response: 0.4; dampingFraction: 0.55 }
    SpringMotion { id: bounceGrow; target: mascot; property: "clickScale"; to: 1.08; response: 0.4; dampingFraction: 0.55 }
    SpringMotion { id: bounceDown; target: mascot; property: "clickYOffset"; to: 0; response: 0.4; dampingFraction: 0.55 }
    NumberAnimation { id: bounceSettle; target: mascot; property: "clickScale"; to: 1; duration: TravikMotion.duration("mascotSettle"); easing.type: Easing.OutQuad }

    // The keyboard's place, around the elephant rather than its bubble.
    FocusRing { target: stage; targetRadius: stage.width / 2; visible: mascot.activeFocus }

    // ---- the stage ------------------------------------------------------
    Item {
        id: stage
        objectName: "mascotStage"
        width: mascot.size
        height: mascot.size * 1.1

        anchors.horizontalCenter: parent.horizontalCenter

        // Glow: gold while celebrating, blue or red for some moods.
        readonly property string glow: reactions.easterEgg || mascot.knownMood === "celebrating" ? "gold"
                                       : MascotCatalog.glow(mascot.knownMood)
        Shape {
            id: glowShape
            visible: stage.glow !== "none"
            anchors.centerIn: parent
            width: mascot.size * 1.1
            height: width
            opacity: stage.glow === "gold" ? 0.6 + 0.4 * mascot.breathe : 1
            layer.enabled: visible
            readonly property color tint: stage.glow === "gold" ? Qt.rgba(1, 0.843, 0, 0.2)
                                          : stage.glow === "blue" ? Qt.rgba(0.376, 0.647, 0.98, 0.12)
                                          : Qt.rgba(0.937, 0.267, 0.267, 0.15)
            EllipsePath {
                cx: glowShape.width / 2; cy: glowShape.height / 2
                rx: glowShape.width / 2; ry: glowShape.height / 2
                fillGradient: RadialGradient {
                    centerX: glowShape.width / 2; centerY: glowShape.height / 2
                    centerRadius: mascot.size * 0.5
                    focalX: centerX; focalY: centerY
                    GradientStop { position: 0; color: glowShape.tint }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
        }

        // The body with its transforms; a new body picture cross-fades in.
        Item {
            id: bodyHolder
            width: mascot.size
            height: mascot.size * 1.1
            readonly property real breathScale: mascot.breathe * 0.02 + 1
            x: mascot.clickXOffset + mascot.dragX
            y: mascot.breathe * MascotCatalog.breathDip(mascot.knownMood) + mascot.clickYOffset + mascot.dragY + mascot.weightShiftY
            transform: [
                Scale {
                    origin.x: bodyHolder.width / 2; origin.y: bodyHolder.height / 2
                    xScale: bodyHolder.breathScale * mascot.tapScale * mascot.clickScale
                    yScale: xScale
                },
                Rotation {
                    origin.x: bodyHolder.width / 2; origin.y: bodyHolder.height / 2
                    angle: mascot.clickRotation + 0.6 * mascot.earSway + 0.4 * mascot.earTwitchAngle
                },
                // The turn about the vertical axis, with perspective.
                Matrix4x4 {
                    readonly property real a: (mascot.clickFlipY + mascot.earSway) * Math.PI / 180
                    readonly property real c: Math.cos(a)
                    readonly property real sp: Math.sin(a) * 0.5 / Math.max(1, mascot.size)
                    readonly property real cx: bodyHolder.width / 2
                    readonly property real cy: bodyHolder.height / 2
                    matrix: Qt.matrix4x4(c + cx * sp, 0, 0, cx - cx * c - cx * cx * sp,
                                         cy * sp, 1, 0, -cy * cx * sp,
                                         0, 0, 1, 0,
                                         sp, 0, 0, 1 - cx * sp)
                }
            ]
            MascotBody {
                id: body
                objectName: "mascotBody"
                visible: !mascot.overridden
                anchors.fill: parent
                mood: mascot.displayedMood
                size: mascot.size
                pose: mascot.pose
                // Drawn once into a picture (again only when the pose or
                // mood changes); breathing and sway then only move it.
                layer.enabled: true
                layer.smooth: true
                // Edges stay smooth on a GPU (the software renderer
                // antialiases without it).
                layer.samples: 4
                Behavior on opacity { enabled: !mascot.reduceMotion; NumberAnimation { duration: TravikMotion.duration("formFade") } }
            }
            // A caller's own frames: the lower one, the upper cross-fading over it.
            Image {
                objectName: "mascotOverrideFrame"
                anchors.fill: parent
                visible: mascot.overridden && mascot.spriteFrame.lower >= 0
                source: visible ? String(mascot.spriteFrameOverride[mascot.spriteFrame.lower] || "") : ""
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            Image {
                objectName: "mascotOverrideUpperFrame"
                anchors.fill: parent
                visible: mascot.overridden && mascot.spriteFrame.upperOpacity > 0
                opacity: mascot.spriteFrame.upperOpacity
                source: visible ? String(mascot.spriteFrameOverride[mascot.spriteFrame.upper] || "") : ""
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            // Eyelids while blinking.
            Repeater {
                model: mascot.eyelidClose > 0.01 && !mascot.reduceMotion && reactions.eyelidsMayClose ? [-1, 1] : []
                Rectangle {
                    required property int modelData
                    width: mascot.size * 0.1
                    height: mascot.size * 0.04
                    radius: height / 2
                    x: bodyHolder.width / 2 + modelData * mascot.size * 0.13 - width / 2
                    y: bodyHolder.height / 2 - mascot.size * 0.22 - height / 2
                    color: Qt.rgba(0, 0, 0, 0.55)
                    opacity: mascot.eyelidClose
                    transform: Scale { origin.y: mascot.size * 0.02; yScale: mascot.eyelidClose }
                }
            }
        }

        // Sparkles while celebrating.
        Repeater {
            model: reactions.easterEgg || mascot.knownMood === "celebrating"
                   ? [[-0.35, -0.40], [0.35, -0.42], [-0.40, 0], [0.40, -0.05]] : []
            Rectangle {
                required property var modelData
                width: 6; height: 6; radius: 3
                x: stage.width / 2 + modelData[0] * mascot.size - 3
                y: stage.height / 2 + modelData[1] * mascot.size - 3
                color: TravikColor.goldBright
                opacity: 0.3 + 0.7 * mascot.breathe
            }
        }

        // Emblem and burst: a new mood brings a fresh emblem, a new
        // trigger a fresh burst.
        Repeater {
            model: mascot.showMoodOverlay ? [mascot.displayedMood] : []
            MascotMoodOverlay {
                required property string modelData
                anchors.centerIn: parent
                mood: modelData
                size: mascot.size
                animated: true
            }
        }
        Repeater {
            model: mascot.showMoodOverlay && reactions.burstTrigger > 0 ? [reactions.burstTrigger] : []
            MoodTransitionBurst {
                required property int modelData
                anchors.centerIn: parent
                color: MascotCatalog.burstColor(mascot.displayedMood)
                size: mascot.size
                trigger: modelData
                particles: 8
            }
        }

        // Worn accessories.
        Repeater {
            model: mascot.accessories
            MascotAccessory {
                required property var modelData
                accessory: modelData
                size: mascot.size
                layer.enabled: true
                layer.smooth: true
                layer.samples: 4
            }
        }

        TapHandler {
            id: taps
            onTapped: function(point) {
                if (mascot.full && taps.tapCount === 2) {
                    TravikHaptics.perform("alignment")
                    if (!mascot.reduceMotion) mascot.playClickAnimation(0)
                    return
                }
                mascot.greet(true)
            }
            onLongPressed: if (mascot.full) { TravikHaptics.perform("levelChange"); mascot.quickMenuRequested() }
            longPressThreshold: 0.5
        }
        DragHandler {
            enabled: mascot.full
            target: null
            dragThreshold: 20
            onTranslationChanged: {
                const band = reactions.rubberBand(translation.x, translation.y)
                mascot.dragX = band.x
                mascot.dragY = band.y
            }
            onActiveChanged: if (!active) { TravikHaptics.perform("alignment"); dragBack.restart() }
        }
        ParallelAnimation {
            id: dragBack
            SpringMotion { target: mascot; property: "dragX"; to: 0; response: 0.45; dampingFraction: 0.55 }
            SpringMotion { target: mascot; property: "dragY"; to: 0; response: 0.45; dampingFraction: 0.55 }
        }
    }

    SpeechBubble {
        id: bubble
        objectName: "mascotBubble"
        visible: mascot.bubbleShown
        anchors.top: stage.bottom
        anchors.topMargin: TravikSpacing.sm
        anchors.horizontalCenter: parent.horizontalCenter
        text: mascot.bubbleText
    }

    Loader {
        active: mascot.full
        sourceComponent: TravikDialog {
            id: quickMenu
            objectName: "mascotQuickMenu"
            parent: mascot.Window.window ? mascot.Window.window.contentItem : mascot
            title: "Travik"
            message: MascotCatalog.defaultDialogue(mascot.knownMood)
            actions: [
                { title: "Say hi", role: "primary", action: () => mascot.greet(true) },
                { title: "Wave", role: "primary", action: () => mascot.playClickAnimation(0) },
                { title: "Cheer me on", role: "primary", action: () => reactions.cheer() },
                { title: "Cancel", role: "cancel", action: () => {} }
            ]
            Connections {
                target: mascot
                function onQuickMenuRequested() { quickMenu.isPresented = true }
            }
        }
    }
}
