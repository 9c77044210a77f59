import QtQuick
import Travik.UI
import Qt5Compat.GraphicalEffects

// The labelled "gel" button of glass screens. variant: "default", "primary",
// "outline" or "rating" (with ratingColor: "again", "hard", "good", "easy").
// The label is plain text.
KeyboardButton {
    id: root
    property string variant: "default"
    property string ratingColor: "good"
    property string systemImage: ""
    property point hoverLocation: Qt.point(30, 20)
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool isRating: variant === "rating"
    readonly property color rating: TravikColor.rating[ratingColor] || TravikColor.rating.good
    readonly property real sideSpacing: ({ rating: 24, "default": 28, primary: 40, outline: 20 })[variant] || 28
    readonly property color glowColor: isRating ? Qt.rgba(rating.r, rating.g, rating.b, 0.35)
                                                : Qt.rgba(0x8b / 255, 0x7c / 255, 0xf6 / 255, 0.3)
    readonly property real shapeRadius: isRating ? 14 : height / 2
    focusRingRadius: shapeRadius

    implicitHeight: Math.max(44, label.implicitHeight + 24)
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    hoverEnabled: true
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    Accessible.role: Accessible.Button
    Accessible.name: text

    // How much larger the pointer makes the button.
    property real hoverScale: 1.04
    // Pressed: 2 % wider, 4 % lower; hovered: hoverScale; disabled: as is.
    readonly property real targetScaleX: !enabled ? 1 : pressed ? 1.02 : hovered ? hoverScale : 1
    readonly property real targetScaleY: !enabled ? 1 : pressed ? 0.96 : hovered ? hoverScale : 1
    transform: Scale {
        origin.x: root.width / 2
        origin.y: root.height / 2
        xScale: root.targetScaleX
        yScale: root.targetScaleY
        Behavior on xScale { enabled: !root.reduceMotion; SpringAnimation { spring: 4.3; damping: 0.4; mass: 0.8 } }
        Behavior on yScale { enabled: !root.reduceMotion; SpringAnimation { spring: 4.3; damping: 0.4; mass: 0.8 } }
    }

    HoverHandler {
        onPointChanged: if (hovered) root.hoverLocation = point.position
        onHoveredChanged: if (!hovered) root.hoverLocation = Qt.point(30, 20)
    }

    background: Item {
        RectangularGlow {
            anchors.fill: parent
            glowRadius: 12
            cornerRadius: root.shapeRadius + 12
            color: root.hovered ? root.glowColor : "transparent"
        }
        Rectangle {
            id: surface
            anchors.fill: parent
            radius: root.shapeRadius
            color: root.isRating ? Qt.rgba(root.rating.r, root.rating.g, root.rating.b, 0.5)
                 : root.variant === "outline" ? Qt.rgba(1, 1, 1, 0.05)
                 : root.variant === "primary" ? "transparent"
                 : Qt.rgba(0x8b / 255, 0x7c / 255, 0xf6 / 255, 0.35)
            border.width: root.variant === "primary" ? 0 : 1
            border.color: root.isRating ? Qt.rgba(root.rating.r, root.rating.g, root.rating.b, 0.3)
                        : root.variant === "outline" ? Qt.rgba(0xa7 / 255, 0x8b / 255, 0xfa / 255, 0.3)
                        : Qt.rgba(1, 1, 1, 0.15)
        }
        // Primary: violet to indigo from the top-leading to the bottom-trailing corner.
        GradientFill {
            anchors.fill: parent
            visible: root.variant === "primary"
            radius: root.shapeRadius
            colors: ["#8b7cf6", "#6366f1"]
        }
        // Pointer light following the pointer.
        RadialGlow {
            anchors.fill: parent
            centerX: root.width > 0 ? root.hoverLocation.x : 0.3 * width
            centerY: root.height > 0 ? root.hoverLocation.y : 0.2 * height
            radius: Math.max(20, 0.35 * root.width)
            glowColor: Qt.rgba(1, 1, 1, 0.2)
            opacity: root.hovered ? 1 : 0.35
            Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "softCurve"; duration: 400 } }
            layer.enabled: true
            layer.effect: OpacityMask { maskSource: surface }
        }
        // Top light line; never leaves the button.
        Rectangle {
            readonly property real lineWidth: 0.3 * root.width
            x: root.width <= 0 ? 0 : Math.max(0, Math.min(root.hoverLocation.x - lineWidth / 2, root.width - lineWidth))
            y: 0
            width: lineWidth
            height: 1
            opacity: root.hovered ? 0.9 : 0.4
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, root.hovered ? 0.35 : 0.15) }
                GradientStop { position: 1; color: "transparent" }
            }
            Behavior on x { enabled: !root.reduceMotion && !root.hovered; MotionAnimation { token: "softCurve"; duration: 400 } }
        }
    }

    contentItem: Row {
        spacing: 6
        SymbolIcon {
            visible: root.systemImage !== ""
            name: root.systemImage
            size: 14
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            text: root.text
            textFormat: Text.PlainText
            font: TravikFont.label14
            color: "white"
            anchors.verticalCenter: parent.verticalCenter
            Component.onCompleted: font.weight = Font.DemiBold
        }
    }
    leftPadding: sideSpacing
    rightPadding: sideSpacing
    topPadding: TravikSpacing.md
    bottomPadding: TravikSpacing.md

    // The software scene graph has no shader effects: there the disabled
    // button is only dimmed.
    layer.enabled: !enabled && GraphicsInfo.api !== GraphicsInfo.Software
    layer.effect: Desaturate { desaturation: TravikColor.disabledDesaturation }
}
