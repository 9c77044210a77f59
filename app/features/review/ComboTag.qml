// A short-lived tag on the progress bar's right end: "5 CARDS",
// "HALFWAY · 9 TO GO". Green, yellow from a combo of 50; it bumps on each
// change and is shown for 2.6 s after the last.
import QtQuick
import Travik.UI

Rectangle {
    id: tag

    property string label: ""
    property bool isFever: false
    property int pulse: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property color ink: isFever ? TravikColor.warning : TravikColor.success
    property bool shown: false
    property real bump: 1

    objectName: "comboTag"
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(ink.r, ink.g, ink.b, 0.14)
    border.width: 1
    border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.35)
    visible: opacity > 0
    opacity: shown ? 1 : 0
    scale: bump
    transform: Translate { y: tag.shown || tag.reduceMotion ? 0 : tag.height / 2 }
    Accessible.role: Accessible.StaticText
    Accessible.name: label.toLowerCase()
    Behavior on opacity {
        NumberAnimation { duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutQuad }
    }

    onPulseChanged: {
        if (label === "") return
        shown = true
        hide.restart()
        if (reduceMotion) return
        bumpBack.stop()
        bump = 1.12
        bumpBack.start()
    }
    Timer { id: hide; interval: 2600; onTriggered: tag.shown = false }
    SpringAnimation {
        id: bumpBack
        target: tag
        property: "bump"
        to: 1
        spring: 5
        damping: 0.45
    }

    Text {
        id: text
        objectName: "comboTagText"
        anchors.centerIn: parent
        text: tag.label
        textFormat: Text.PlainText
        font: Qt.font({ family: TravikFont.footnote.family, pixelSize: TravikFont.footnote.pixelSize,
                        weight: Font.Black, letterSpacing: 0.8 })
        color: tag.ink
    }
}
