// The tab shell: a loading screen while start-up runs, an error screen
// while a database error is shown, otherwise the workspace of six tabs.
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: shell

    readonly property var appState: travikApp.appState
    readonly property string mode: appState.isLoading ? "loading" : (appState.error !== "" ? "error" : "workspace")

    LoadingScreen {
        anchors.fill: parent
        opacity: shell.mode === "loading" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: 500; easing.type: Easing.OutCubic }
        }
    }

    EmptyStateView {
        anchors.fill: parent
        visible: shell.mode === "error"
        icon: "exclamationmark.triangle.fill"
        title: "Something went wrong"
        bodyText: shell.appState.error
        style: "info"
        mascotMood: "worried"
    }

    Workspace {
        anchors.fill: parent
        opacity: shell.mode === "workspace" ? 1 : 0
        visible: opacity > 0
        enabled: shell.mode === "workspace"
        Behavior on opacity {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: 500; easing.type: Easing.OutCubic }
        }
    }
}
