// The navigation bar over the content of the selected tab. Each tab change
// builds the tab's host anew and slides it in from the side of the tab it
// comes from while the leaving host, unchanged, slides out. Escape and
// Alt+Left go back inside the tab (or ask the screen to close, when it owns
// its closing) unless an overlay is modal.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

FocusScope {
    id: workspace

    required property AppServices services
    required property var overlays
    readonly property AppState appState: services.appState
    readonly property bool overlaysModal: overlays !== null && overlays.modal
    property Item currentHost: null

    objectName: "workspace"

    // Each time the workspace comes on screen the mascot catches up.
    onVisibleChanged: if (visible) appState.mascot.refresh("dashboard")
    Component.onCompleted: {
        if (visible) appState.mascot.refresh("dashboard")
        show(false)
    }

    function titleOf(raw) {
        for (const tab of appState.tabs) if (tab.raw === raw) return tab.title
        return ""
    }

    function show(animate) {
        const leaving = currentHost
        // Told first, so what its screens save is asked before the next
        // host's screens load.
        if (leaving) leaving.leaving = true
        const incoming = hostComponent.createObject(holder, {
            tab: appState.selectedTab, tabTitle: titleOf(appState.selectedTab),
            services: services, overlays: overlays,
            width: holder.width, height: holder.height })
        incoming.width = Qt.binding(function() { return holder.width })
        incoming.height = Qt.binding(function() { return holder.height })
        currentHost = incoming
        if (!leaving) return
        if (!animate || TravikAccessibility.reduceMotion) {
            leaving.destroy()
            return
        }
        const direction = appState.transitionFromLeading ? -1 : 1
        const transition = slide.createObject(workspace, { incoming: incoming, leaving: leaving, distance: holder.width * direction })
        transition.start()
    }

    NavigationBar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        appState: workspace.appState
        shortcutsEnabled: workspace.enabled && !workspace.overlaysModal
        focus: true
    }

    Item {
        id: holder
        objectName: "tabContent"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
    }

    Component {
        id: hostComponent
        TabHost {}
    }

    // Timing curve (0.16, 1, 0.3, 1) over 0.32 s.
    Component {
        id: slide
        ParallelAnimation {
            id: animation
            property Item incoming
            property Item leaving
            property real distance
            NumberAnimation { target: animation.incoming; property: "x"; from: animation.distance; to: 0; duration: 320
                              easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] }
            NumberAnimation { target: animation.incoming; property: "opacity"; from: 0; to: 1; duration: 320 }
            NumberAnimation { target: animation.leaving; property: "x"; from: 0; to: -animation.distance; duration: 320
                              easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] }
            NumberAnimation { target: animation.leaving; property: "opacity"; from: 1; to: 0; duration: 320 }
            onFinished: {
                if (leaving) leaving.destroy()
                animation.destroy()
            }
        }
    }

    Connections {
        target: workspace.appState
        function onSelectedTabChanged() { workspace.show(true) }
        function onPopToRoot() { if (workspace.currentHost) workspace.currentHost.popToRoot() }
    }

    Shortcut {
        sequences: ["Escape", "Alt+Left"]
        enabled: workspace.visible && workspace.enabled && !workspace.overlaysModal
                 && workspace.currentHost !== null && workspace.currentHost.canGoBack
        onActivated: workspace.currentHost.goBack()
    }
}
