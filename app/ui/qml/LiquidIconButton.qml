import QtQuick
import Travik.UI
import Qt5Compat.GraphicalEffects

// Circular icon button on glass. systemImage names the symbol.
KeyboardButton {
    id: root
    property string systemImage: "plus"
    property real iconSize: 16
    property color iconColor: TravikColor.textPrimary
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool reduceTransparency: TravikAccessibility.reduceTransparency

    focusRingRadius: width / 2
    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    Accessible.role: Accessible.Button
    Accessible.name: text !== "" ? text : systemImage

    scale: pressed ? 0.92 : hovered ? 1.06 : 1
    Behavior on scale { enabled: !root.reduceMotion; SpringAnimation { spring: 4.3; damping: 0.4; mass: 0.8 } }

    background: Item {
        RectangularGlow {
            anchors.fill: parent
            y: 2
            glowRadius: 4
            cornerRadius: width / 2 + 4
            color: Qt.rgba(0, 0, 0, 0.28)
        }
        RectangularGlow {
            anchors.fill: parent
            glowRadius: 8
            cornerRadius: width / 2 + 8
            color: root.hovered ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.reduceTransparency ? Qt.rgba(20 / 255, 22 / 255, 35 / 255, 0.92)
                                           : Qt.rgba(0.16, 0.17, 0.24, 0.6)
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: !root.reduceTransparency
            color: Qt.rgba(15 / 255, 15 / 255, 30 / 255, 0.22)
        }
        RadialGlow {
            anchors.fill: parent
            visible: !root.reduceTransparency
            centerX: 0.5 * width
            centerY: 0.15 * height
            radius: 16
            glowColor: Qt.rgba(1, 1, 1, 0.22)
            opacity: root.hovered ? 1 : 0.45
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }
    }

    contentItem: SymbolIcon {
        name: root.systemImage
        size: root.iconSize
        color: root.iconColor
    }

    layer.enabled: !enabled && GraphicsInfo.api !== GraphicsInfo.Software
    layer.effect: Desaturate { desaturation: TravikColor.disabledDesaturation }
}
