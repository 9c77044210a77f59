import QtQuick
import Travik.UI

// A NumberAnimation shaped by a motion token ("standardSpring", "quickFade", ...).
NumberAnimation {
    property string token: "standardEase"
    readonly property var spec: TravikMotion.token(token)
    duration: spec.duration
    easing.type: spec.easingType
    easing.overshoot: spec.easingOvershoot
    easing.bezierCurve: spec.bezierCurve
}
