import QtQuick
import Travik.UI

// An 8-point mastery dot: red, amber, green, or grey without a measurement.
Item {
    id: root
    property real mastery: 0
    property bool hasSignal: false
    implicitWidth: 8
    implicitHeight: 8
    Accessible.role: Accessible.Indicator
    Accessible.name: TravikBadges.masteryLabel(mastery, hasSignal)
    Rectangle {
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: TravikRadius.xs
        color: TravikBadges.masteryColor(root.mastery, root.hasSignal)
    }
}
