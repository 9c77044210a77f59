// The navigation bar over the screen of the selected tab. Each tab change
// builds the tab's screen anew and slides it in from the side of the tab
// it comes from.
import QtQuick
import QtQuick.Controls

Item {
    id: workspace

    readonly property var appState: travikApp.appState

    // Each time the workspace comes on screen the mascot catches up.
    onVisibleChanged: if (visible) appState.mascot.refresh("dashboard")
    Component.onCompleted: if (visible) appState.mascot.refresh("dashboard")

    NavigationBar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    StackView {
        id: stack
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        initialItem: tabScreen

        readonly property real slide: workspace.appState.transitionFromLeading ? -width : width

        replaceEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: stack.slide; to: 0; duration: 320; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 320 }
            }
        }
        replaceExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: -stack.slide; duration: 320; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 320 }
            }
        }
    }

    Component {
        id: tabScreen
        TabScreen {
            tab: workspace.appState.selectedTab
            onPushRequested: function(component) { stack.push(component) }
        }
    }

    Connections {
        target: workspace.appState
        function onSelectedTabChanged() { stack.replace(null, tabScreen) }
        function onPopToRoot() { stack.pop(null) }
    }
}
