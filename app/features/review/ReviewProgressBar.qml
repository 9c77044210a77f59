// The session's progress: a thin track filled by the share of cards
// reviewed (a short stub while none is).
import QtQuick
import Travik.UI
import Travik.Features.Review

Item {
    id: bar

    property real progress: 0
    property int reviewed: 0
    property int total: 0
    // The stub before the first review, and the least the fill shows after.
    property real stubWidth: 6

    objectName: "reviewProgressBar"
    implicitHeight: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Review progress")
    Accessible.description: ReviewTextCatalog.progressLabel(reviewed, total)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: TravikColor.surfaceTrack
    }
    // Before the first review: a pale stub of the accent, not animated.
    Rectangle {
        objectName: "progressStub"
        visible: bar.reviewed === 0
        width: bar.stubWidth
        height: parent.height
        radius: height / 2
        color: TravikColor.accent
        opacity: 0.35
    }
    Rectangle {
        objectName: "progressFill"
        visible: bar.reviewed !== 0
        height: parent.height
        radius: height / 2
        width: Math.max(bar.stubWidth, bar.width * Math.max(0, Math.min(1, bar.progress)))
        color: TravikColor.accent
        Behavior on width {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: TravikMotion.duration("progressStep"); easing.type: Easing.InOutQuad }
        }
    }
}
