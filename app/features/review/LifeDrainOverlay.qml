// The life-drain effects over the screen: a red vignette from the edges that
// deepens as health falls and pulses below 20 health, a flash on every miss,
// and a combo counter ("COMBO ×n", "FEVER ×n") that pops up in the middle on
// every combo step. It takes no input and is hidden from accessibility.
import QtQuick
import QtQuick.Shapes
import Travik.UI

Item {
    id: overlay

    property real hp: 100
    property real maxHp: 100
    property int combo: 0
    property int comboPulse: 0
    property int missPulse: 0
    property bool isFever: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool critical: hp < 20
    // 0 at full health, 0.275 at half, 0.55 at none.
    readonly property real vignetteStrength: maxHp > 0 ? 0.55 * Math.max(0, Math.min(1, 1 - hp / maxHp)) : 0

    objectName: "lifeDrainOverlay"
    enabled: false  // never takes a click
    Accessible.ignored: true

    // Clear in the middle, red towards the edges: from 120 to 520 out.
    Shape {
        id: vignette
        objectName: "vignette"
        anchors.fill: parent
        opacity: 1
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: vignette.width / 2
                centerY: vignette.height / 2
                centerRadius: 520
                focalX: centerX
                focalY: centerY
                focalRadius: 120
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop {
                    position: 1.0
                    color: Qt.rgba(TravikColor.destructive.r, TravikColor.destructive.g, TravikColor.destructive.b,
                                   overlay.vignetteStrength)
                }
            }
            startX: 0; startY: 0
            PathLine { x: vignette.width; y: 0 }
            PathLine { x: vignette.width; y: vignette.height }
            PathLine { x: 0; y: vignette.height }
            PathLine { x: 0; y: 0 }
        }
        // Below 20 health the vignette swings between full and 0.85 opacity.
        SequentialAnimation on opacity {
            running: overlay.critical && !overlay.reduceMotion && overlay.visible
            loops: Animation.Infinite
            onRunningChanged: if (!running) vignette.opacity = 1
            NumberAnimation { to: 0.85; duration: TravikMotion.duration("slowEase"); easing.type: Easing.InOutQuad }
            NumberAnimation { to: 1.0; duration: TravikMotion.duration("slowEase"); easing.type: Easing.InOutQuad }
        }
    }

    Rectangle {
        id: damageFlash
        objectName: "damageFlash"
        anchors.fill: parent
        color: TravikColor.destructive
        opacity: 0
        MotionAnimation on opacity { id: damageFade; token: "slowEase"; from: 0.35; to: 0; running: false }
    }

    // Seen only during a combo step's flash.
    Column {
        id: counter
        objectName: "comboCounter"
        visible: overlay.combo >= 2
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -48
        spacing: TravikSpacing.xs
        opacity: 0
        scale: 0.6
        transformOrigin: Item.Center
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: overlay.isFever ? "bolt.fill" : "flame.fill"
            size: 48
            color: TravikColor.amberDeep
        }
        Text {
            objectName: "comboCounterText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: (overlay.isFever ? "FEVER \u00D7" : "COMBO \u00D7") + overlay.combo
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: TravikColor.destructive
        }
    }
    ParallelAnimation {
        id: comboPop
        SpringMotion { target: counter; property: "scale"; from: 0.6; to: 1.15; response: 0.4; dampingFraction: 0.6 }
        MotionAnimation { target: counter; property: "opacity"; token: "slowEase"; from: 0.95; to: 0 }
    }
    MotionAnimation { id: comboFade; target: counter; property: "opacity"; token: "slowEase"; from: 0.9; to: 0 }

    onComboPulseChanged: {
        if (combo <= 1) return
        comboPop.stop()
        comboFade.stop()
        if (reduceMotion) {
            counter.scale = 1
            comboFade.start()
        } else {
            comboPop.start()
        }
    }
    onMissPulseChanged: damageFade.restart()
}
