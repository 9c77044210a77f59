// The seven-day scene: the mascot beside a cake whose candle flame sparks,
// flares (the mascot looks worried) and settles, 1.3 s in all. Under
// reduced motion it shows the settled flame at once. The beat timer
// belongs to the scene and stops when it goes.
import QtQuick
import Travik.UI
import Travik.Mascot

Item {
    id: scene
    property bool reduceMotion: TravikAccessibility.reduceMotion
    property int beat: 0
    readonly property var flames: [
        { width: 26, x: 46, y: -57 }, { width: 44, x: 50, y: -47 },
        { width: 60, x: 47, y: -42 }, { width: 40, x: 40, y: -56 }
    ]
    readonly property var flame: flames[Math.min(beat, 3)]

    objectName: "day7FlameScene"
    width: 190
    height: 130
    Accessible.ignored: true
    Component.onCompleted: {
        if (reduceMotion) beat = 3
        else beats.start()
    }
    SequentialAnimation {
        id: beats
        PauseAnimation { duration: 500 }
        ScriptAction { script: scene.beat = 1 }
        PauseAnimation { duration: 350 }
        ScriptAction { script: { scene.beat = 2; TravikHaptics.perform("levelChange") } }
        PauseAnimation { duration: 450 }
        ScriptAction { script: scene.beat = 3 }
    }

    MascotView {
        mood: scene.beat === 2 ? "worried" : "happy"
        size: 110
        autoplaySprite: false
        x: (scene.width - width) / 2 - 30
        y: scene.height - stageHeight
        readonly property real stageHeight: 110 * 1.1
    }
    CakeDrawing {
        id: cake
        width: 74
        height: implicitHeight
        x: (scene.width - width) / 2 + 46
        y: scene.height - height + 4
    }
    FlameDrawing {
        picture: Math.min(scene.beat, 3) + 1
        width: scene.flame.width
        height: implicitHeight
        // Placed from the cake's bottom edge, as the pictures were laid out.
        x: (scene.width - width) / 2 + scene.flame.x
        y: scene.height - height + scene.flame.y
        Behavior on width { enabled: !scene.reduceMotion; SpringMotion { response: 0.4; dampingFraction: 0.75 } }
        Behavior on x { enabled: !scene.reduceMotion; SpringMotion { response: 0.4; dampingFraction: 0.75 } }
        Behavior on y { enabled: !scene.reduceMotion; SpringMotion { response: 0.4; dampingFraction: 0.75 } }
    }
}
