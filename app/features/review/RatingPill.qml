// The rating just given, named in its colour on a small capsule that fades
// and grows in, drifts 14 points up and is gone about 0.42 s later. Takes
// no input and says nothing to assistive technology.
import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI

Item {
    id: pill

    property string rating: ""
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property color tint: ({ again: TravikColor.destructive, hard: TravikColor.amber,
                                     good: TravikColor.green, easy: TravikColor.indigo })[rating] || TravikColor.accent
    objectName: "ratingPill"
    enabled: false
    Accessible.ignored: true
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 16
    visible: opacity > 0
    opacity: 0
    scale: reduceMotion ? 1 : 0.96 + 0.04 * opacity
    transform: Translate { id: rise }

    // Each rating starts the pill afresh: in over 0.12 s while it rises
    // 14 points over 0.42 s (not with reduced motion), out over 0.18 s from
    // 0.24 s on.
    function announce(value) {
        rating = value
        run.stop()
        opacity = 0
        rise.y = 0
        run.start()
    }
    ParallelAnimation {
        id: run
        NumberAnimation {
            target: rise; property: "y"; from: 0; to: pill.reduceMotion ? 0 : -14
            duration: 420; easing.type: Easing.OutQuad
        }
        SequentialAnimation {
            NumberAnimation { target: pill; property: "opacity"; to: 1; duration: 120; easing.type: Easing.OutQuad }
            PauseAnimation { duration: 120 }
            NumberAnimation { target: pill; property: "opacity"; to: 0; duration: TravikMotion.duration("dialogFade"); easing.type: Easing.OutQuad }
        }
    }

    RectangularGlow {
        anchors.fill: capsule
        anchors.topMargin: TravikSpacing.xs
        anchors.bottomMargin: -TravikSpacing.xs
        glowRadius: 12
        cornerRadius: capsule.radius + glowRadius
        color: Qt.rgba(pill.tint.r, pill.tint.g, pill.tint.b, 0.35)
    }
    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(TravikColor.backgroundIndigo.r, TravikColor.backgroundIndigo.g, TravikColor.backgroundIndigo.b, 0.92)
        border.width: 1
        border.color: Qt.rgba(pill.tint.r, pill.tint.g, pill.tint.b, 0.5)
    }
    Text {
        id: label
        objectName: "ratingPillText"
        anchors.centerIn: parent
        text: ({ again: qsTr("Again"), hard: qsTr("Hard"), good: qsTr("Good"), easy: qsTr("Easy") })[pill.rating]
              || pill.rating.replace(/\b\w/g, function(c) { return c.toUpperCase() })
        textFormat: Text.PlainText
        font: TravikFont.label11Semibold
        color: pill.tint
    }
}
