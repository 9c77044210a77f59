import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI

// The small icon button of toolbars and headers: shrinks to `pressedScale`
// and dims to `pressedOpacity` while pressed, turns 60 % grey while
// disabled, plays no haptic and has no hover look. Its whole rectangle
// takes clicks, transparent parts included. Without a contentItem of the
// caller's it shows `systemImage` at `iconSize`; `text` names it for
// assistive technologies.
KeyboardButton {
    id: root
    property real pressedScale: 0.94
    property real pressedOpacity: 0.7
    property string systemImage: ""
    property real iconSize: 16
    property color iconColor: TravikColor.textPrimary

    padding: 6
    scale: pressed ? pressedScale : 1
    opacity: pressed ? pressedOpacity : 1
    Behavior on scale { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "pressSpring" } }
    Behavior on opacity { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "pressSpring" } }
    Accessible.role: Accessible.Button
    Accessible.name: text

    // Greyscale 0.6 while disabled, at full size and opacity: an effect over
    // the label where the renderer runs shaders, and for the default symbol
    // its colour mixed towards its grey (the software renderer runs none).
    readonly property real greyscale: enabled ? 0 : 0.6
    layer.enabled: !enabled && GraphicsInfo.api !== GraphicsInfo.Software
    layer.effect: Desaturate { desaturation: root.greyscale }
    function greyed(c, amount) {
        const grey = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b
        return Qt.rgba(c.r + (grey - c.r) * amount, c.g + (grey - c.g) * amount, c.b + (grey - c.b) * amount, c.a)
    }

    contentItem: SymbolIcon {
        name: root.systemImage
        size: root.iconSize
        color: root.greyed(root.iconColor, root.greyscale)
    }
}
