// The frame of a full-window celebration: a dimmed backdrop whose tap (or
// Escape) dismisses, decorative layers (`decoration`, no input) and a
// centred content column that fades in while its mascot grows from 0.85.
// The entrance plays once when shown; under reduced motion the popup is
// complete at once. Its button has the keyboard (CelebrationButton). It
// never removes itself: `dismissed` asks its owner.
import QtQuick
import Travik.UI

FocusScope {
    id: popup
    default property alias content: column.data
    property alias decoration: decorationLayer.data
    property bool showContent: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    // The mascot's scale: 1 once the content shows (or at once under reduced motion).
    readonly property real heroScale: showContent || reduceMotion ? 1 : 0.85
    signal dismissed()
    signal entered()

    anchors.fill: parent
    Keys.onEscapePressed: dismissed()
    Component.onCompleted: {
        showContent = true
        TravikHaptics.perform("levelChange")
        entered()
    }

    Rectangle {
        objectName: "celebrationBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.85)
        TapHandler { onTapped: popup.dismissed() }
    }
    Item {
        id: decorationLayer
        anchors.fill: parent
        enabled: false
    }
    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 440)
        spacing: TravikSpacing.xl
        opacity: popup.showContent ? 1 : 0
        Behavior on opacity { enabled: !popup.reduceMotion; NumberAnimation { duration: TravikMotion.duration("mascotEase"); easing.type: Easing.OutCubic } }
    }
}
