import QtQuick
import Travik.UI

// A NumberAnimation shaped by a motion token ("standardSpring", "quickFade", ...).
NumberAnimation {
    property string token: "standardEase"
    readonly property var motion: TravikMotion.token(token)
    duration: motion.duration
    easing.type: motion.easingType
    easing.overshoot: motion.easingOvershoot
    easing.bezierCurve: motion.bezierCurve
}
