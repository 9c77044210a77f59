import QtQuick
import Travik.UI

// A SpringAnimation given as a physical spring: `response` (seconds, the
// period of the undamped spring) and `dampingFraction` (its damping ratio).
SpringAnimation {
    property real response: 0.38
    property real dampingFraction: 0.7
    readonly property var physics: TravikMotion.spring(response, dampingFraction)
    spring: physics.spring
    damping: physics.damping
    mass: physics.mass
    epsilon: 0.005
}
