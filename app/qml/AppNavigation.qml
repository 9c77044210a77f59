// The tab shell: a loading screen while start-up runs, an error screen
// while a database error is shown, otherwise the workspace of six tabs.
// It also publishes the window's layout tier and text scale: its own width
// is the measured width every view's tier follows.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

FocusScope {
    id: shell

    required property TravikApp app
    required property var overlays
    readonly property AppState appState: app.appState
    // The learner's decks stay behind the loading screen until the keychain
    // has said whether a PIN guards the application (usually milliseconds),
    // so nothing shows before the lock screen can cover it.
    readonly property bool lockChecked: app.lock.pinChecked
    readonly property string mode: (appState.isLoading || !lockChecked) ? "loading"
                                   : (appState.error !== "" ? "error" : "workspace")
    // The selected tab's host (push, back, overlays); null before the
    // workspace is built. A sheet opened over the window navigates with it.
    readonly property Item currentHost: workspace.item ? workspace.item.currentHost : null

    onModeChanged: if (mode === "workspace") workspace.active = true
    Component.onCompleted: if (mode === "workspace") workspace.active = true

    Binding {
        target: TravikLayout
        property: "measuredWidth"
        value: shell.width
        when: shell.width > 0
    }
    Binding {
        target: TravikFont
        property: "textScale"
        value: TravikFont.scaleFor(TravikLayout.fontScale)
    }

    LoadingScreen {
        anchors.fill: parent
        opacity: shell.mode === "loading" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: TravikMotion.duration("slowEase"); easing.type: Easing.OutCubic }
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
    // survives an error screen. It takes the keyboard as soon as it shows,
    // so the arrow keys step the tabs without a click first.
    Loader {
        id: workspace
        objectName: "workspaceLoader"
        anchors.fill: parent
        active: false
        focus: shell.mode === "workspace"
        opacity: shell.mode === "workspace" ? 1 : 0
        visible: opacity > 0
        enabled: shell.mode === "workspace"
        Behavior on opacity {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: TravikMotion.duration("slowEase"); easing.type: Easing.OutCubic }
        }
        sourceComponent: Workspace {
            services: shell.app.services
            overlays: shell.overlays
            focus: true
        }
    }
}
