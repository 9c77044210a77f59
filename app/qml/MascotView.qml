// The mascot as the shell draws it until the mascot feature brings its
// sprites: a round face whose colour and expression follow the mood, an
// optional line of dialogue, and a small hop whenever tapTrigger changes.
import QtQuick
import Travik.UI

Item {
    id: mascot

    property string mood: "happy"
    property real size: 36
    property bool showDialogue: false
    property string dialogue: ""
    property int externalTapTrigger: 0

    readonly property var faces: ({
        happy: "^_^", encouraging: "^o^", sad: "._.", desperate: ";_;", angry: ">_<",
        celebrating: "*o*", sleeping: "-_-", proud: "¬_¬", thinking: "o_O", pleading: "._.",
        dead: "x_x", begging: ";o;", buff: "ò_ó", countdown: "•_•", crying: "T_T",
        euphoric: "*_*", facepressed: "ò_ò", ghost: "o_o", hopeful: "•_•", judging: "¬_¬",
        panicking: "O_O", smug: "¬_¬", watching: "•_•", worried: "•n•"
    })
    readonly property var tints: ({
        happy: TravikColor.violet, celebrating: TravikColor.gold, euphoric: TravikColor.gold,
        proud: TravikColor.purple, sad: TravikColor.blue, crying: TravikColor.blue,
        desperate: TravikColor.coral, angry: TravikColor.redDeep, panicking: TravikColor.orange,
        worried: TravikColor.amber, dead: TravikColor.slate, ghost: TravikColor.slate,
        sleeping: TravikColor.indigo
    })

    implicitWidth: size
    implicitHeight: size + (showDialogue && dialogue !== "" ? bubble.height + 8 : 0)
    Accessible.role: Accessible.Graphic
    Accessible.name: "Mascot, " + mood

    onExternalTapTriggerChanged: if (!TravikAccessibility.reduceMotion) hop.restart()

    Rectangle {
        id: face
        width: mascot.size
        height: mascot.size
        radius: width / 2
        anchors.horizontalCenter: parent.horizontalCenter
        color: mascot.tints[mascot.mood] || TravikColor.violet
        border.color: Qt.rgba(1, 1, 1, 0.25)
        border.width: Math.max(1, mascot.size / 36)

        Text {
            anchors.centerIn: parent
            width: parent.width * 0.8
            horizontalAlignment: Text.AlignHCenter
            text: mascot.faces[mascot.mood] || mascot.faces.happy
            textFormat: Text.PlainText
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 6
            font.family: TravikFont.family
            font.pixelSize: mascot.size * 0.3
            font.bold: true
            color: TravikColor.deepNavy
        }

        SequentialAnimation on y {
            id: hop
            running: false
            NumberAnimation { to: -mascot.size * 0.15; duration: 120; easing.type: Easing.OutQuad }
            NumberAnimation { to: 0; duration: 180; easing.type: Easing.OutBounce }
        }
    }

    Rectangle {
        id: bubble
        visible: mascot.showDialogue && mascot.dialogue !== ""
        anchors.top: face.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(line.implicitWidth + 24, 320)
        height: line.implicitHeight + 16
        radius: 12
        color: TravikColor.surfaceFill
        border.color: TravikColor.surfaceStroke

        Text {
            id: line
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 296)
            text: mascot.dialogue
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.body
            color: TravikColor.textPrimary
        }
    }
}
