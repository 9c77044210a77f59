import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI

// The purple capsule with the gem balance.
Item {
    id: root
    property int gems: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 14
    scale: hover.hovered && !reduceMotion ? 1.05 : 1
    Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: "standardSpring" } }
    Accessible.role: Accessible.StaticText
    Accessible.name: "Gems: " + gems

    HoverHandler { id: hover }
    RectangularGlow {
        anchors.fill: parent
        glowRadius: 8
        cornerRadius: height / 2 + 8
        color: hover.hovered ? Qt.rgba(TravikColor.purple.r, TravikColor.purple.g, TravikColor.purple.b, 0.3) : "transparent"
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(TravikColor.purple.r, TravikColor.purple.g, TravikColor.purple.b, 0.1)
        border.width: 1
        border.color: Qt.rgba(TravikColor.purple.r, TravikColor.purple.g, TravikColor.purple.b, 0.3)
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        SymbolIcon { name: "diamond.fill"; size: 12; bold: true; color: TravikColor.purple; anchors.verticalCenter: parent.verticalCenter }
        RollingNumber {
            anchors.verticalCenter: parent.verticalCenter
            value: root.gems
            font: TravikFont.label13Bold
            color: TravikColor.textPrimary
        }
    }
}
