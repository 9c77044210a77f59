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

    objectName: "reviewProgressBar"
    implicitHeight: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Review progress")
    Accessible.description: ReviewTextCatalog.progressLabel(reviewed, total)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: TravikColor.white10
    }
    Rectangle {
        objectName: "progressFill"
        height: parent.height
        radius: height / 2
        width: bar.reviewed === 0 ? 6 : Math.max(6, bar.width * Math.min(1, bar.progress))
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: TravikColor.accent }
            GradientStop { position: 1; color: TravikColor.violet }
        }
        Behavior on width { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: TravikMotion.duration("standardEase") } }
    }
}
