// The tab shell: a loading screen while start-up runs, an error screen
// while a database error is shown, otherwise the workspace of six tabs.
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: shell

    readonly property var appState: travikApp.appState
    // The learner's decks stay behind the loading screen until the keychain
    // has said whether a PIN guards the application (usually milliseconds),
    // so nothing shows before the lock screen can cover it.
    readonly property bool lockChecked: travikApp.lock.pinChecked
    readonly property string mode: (appState.isLoading || !lockChecked) ? "loading"
                                   : (appState.error !== "" ? "error" : "workspace")

    onModeChanged: if (mode === "workspace") workspace.active = true
    Component.onCompleted: if (mode === "workspace") workspace.active = true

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

    // Built when start-up first ends, then kept: the tab shell's state
    // survives an error screen.
    Loader {
        anchors.fill: parent
        id: workspace
        active: false
        opacity: shell.mode === "workspace" ? 1 : 0
        visible: opacity > 0
        enabled: shell.mode === "workspace"
        Behavior on opacity {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: 500; easing.type: Easing.OutCubic }
        }
        sourceComponent: Workspace {}
    }
}
