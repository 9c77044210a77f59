import QtQuick
import Travik.UI

// Where a design-system component shows the mascot. The mascot's drawing
// belongs to the application: pass it as `mascot` (a Component whose item
// has `mood` and `size`), e.g. `mascot: Component { MascotView {} }`, or
// leave it to the one the application set at start-up (MascotDrawing).
// Without either a plain round face in the mood's tint stands in.
Item {
    id: root
    property string mood: "happy"
    property real size: 48
    property Component mascot: null
    // Plays the mascot's arrival animation when it changes (if the mascot
    // has `ambientAnimateTrigger`).
    property int animateTrigger: 0
    // The mood emblem, for a mascot that draws one.
    property bool showMoodOverlay: true
    readonly property Component drawing: mascot !== null ? mascot : MascotDrawing.component

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Mascot, " + mood

    Loader {
        id: custom
        anchors.centerIn: parent
        active: root.drawing !== null
        sourceComponent: root.drawing
        onLoaded: {
            item.mood = Qt.binding(function() { return root.mood })
            item.size = Qt.binding(function() { return root.size })
            if (item.showMoodOverlay !== undefined)
                item.showMoodOverlay = Qt.binding(function() { return root.showMoodOverlay })
            if (item.ambientAnimateTrigger !== undefined)
                item.ambientAnimateTrigger = Qt.binding(function() { return root.animateTrigger })
        }
    }

    Rectangle {
        visible: root.drawing === null
        anchors.centerIn: parent
        width: root.size
        height: root.size
        radius: width / 2
        readonly property var tints: ({
            happy: TravikColor.violet, celebrating: TravikColor.gold, euphoric: TravikColor.gold,
            worried: TravikColor.amber, encouraging: TravikColor.emerald, smug: TravikColor.purple,
            watching: TravikColor.indigoLight, sad: TravikColor.blue, thinking: TravikColor.infoBlue
        })
        color: tints[root.mood] || TravikColor.violet
        border.color: Qt.rgba(1, 1, 1, 0.25)
        border.width: Math.max(1, root.size / 36)
        Row {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -root.size * 0.06
            spacing: root.size * 0.22
            Repeater {
                model: 2
                Rectangle {
                    width: root.size * 0.12
                    height: width
                    radius: width / 2
                    color: TravikColor.deepNavy
                }
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.64
            width: root.size * 0.28
            height: Math.max(1.5, root.size * 0.05)
            radius: height / 2
            color: TravikColor.deepNavy
        }
    }
}
