// The main window: background, the tab shell once onboarding is complete,
// the toast layer, and the database-error and update dialogs.
import QtQuick
import Travik.Shell
import QtQuick.Controls
import QtQuick.Window

ApplicationWindow {
    id: window

    readonly property var appState: travikApp.appState

    width: 1200
    height: 800
    minimumWidth: 800
    minimumHeight: 600
    visible: true
    title: "Travik"
    color: ShellPalette.windowBackground

    Component.onCompleted: travikApp.windowDidAppear()

    RootBackground {
        anchors.fill: parent
    }

    AppNavigation {
        anchors.fill: parent
        visible: travikApp.onboardingCompleted
        enabled: visible
    }

    OnboardingStandIn {
        anchors.fill: parent
        visible: !travikApp.onboardingCompleted
    }

    ToastHost {
        anchors.fill: parent
        visible: travikApp.onboardingCompleted
    }

    ShellDialog {
        id: databaseErrorDialog
        title: "Database Error"
        message: travikApp.databaseErrorMessage
        shown: window.appState.error !== ""
        actions: [
            { title: "Continue Without Data", role: "primary", run: function() { travikApp.continueWithoutData() } },
            { title: "Retry", role: "primary", run: function() { travikApp.retryDatabaseOpen() } }
        ]
        onDismissed: travikApp.continueWithoutData()
    }

    ShellDialog {
        id: updateDialog
        readonly property var checker: travikApp.updateChecker
        title: checker.dialogTitle
        message: checker.dialogMessage
        shown: checker.hasPending && window.appState.error === ""
        actions: checker.forced
            ? [{ title: "Update now", role: "primary", run: function() { travikApp.checkForUpdates(); travikApp.updateLater() } }]
            : [{ title: "Update now", role: "primary", run: function() { travikApp.checkForUpdates(); travikApp.updateLater() } },
               { title: "Later", role: "cancel", run: function() { travikApp.updateLater() } }]
        onDismissed: travikApp.updateLater()
    }
}
