import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI

// The navigation bar's streak capsule: a live flame and the streak count.
Item {
    id: root
    property int streak: 0
    property bool atRisk: false
    property int igniteToken: 0
    property int shownStreak: streak
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool reduceTransparency: TravikAccessibility.reduceTransparency
    readonly property var style: TravikBadges.streakStyle(streak, atRisk)
    readonly property color fire: "#f97316"

    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 14
    scale: hover.hovered && !reduceMotion ? 1.05 : 1
    Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: "standardSpring" } }
    Accessible.role: Accessible.StaticText
    Accessible.name: streak < 1 ? "No streak yet"
                                : "Streak: " + streak + " days, " + style.displayName + " tier"

    // Only a growing streak flares the flame.
    onStreakChanged: {
        if (streak > shownStreak) igniteToken += 1
        shownStreak = streak
    }

    HoverHandler { id: hover }

    RectangularGlow {
        anchors.fill: parent
        glowRadius: 8
        cornerRadius: height / 2 + 8
        color: hover.hovered ? Qt.rgba(0xf9 / 255, 0x73 / 255, 0x16 / 255, 0.3) : "transparent"
    }
    RectangularGlow {
        visible: root.streak >= 1 && !root.reduceTransparency
        anchors.fill: parent
        glowRadius: 12
        cornerRadius: height / 2 + 12
        scale: 1.45
        color: Qt.rgba(0xf9 / 255, 0x73 / 255, 0x16 / 255, root.style.haloOpacity)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0xf9 / 255, 0x73 / 255, 0x16 / 255, 0.10)
        border.width: 1
        border.color: Qt.rgba(0xf9 / 255, 0x73 / 255, 0x16 / 255, root.style.rimOpacity)
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        LiveFlame {
            anchors.verticalCenter: parent.verticalCenter
            streak: root.streak
            size: 15
            atRisk: root.atRisk
            igniteToken: root.igniteToken
        }
        RollingNumber {
            anchors.verticalCenter: parent.verticalCenter
            value: root.streak
            font: TravikFont.label13Bold
            color: TravikColor.textPrimary
        }
    }
}
