// The main window: background, the tab shell once onboarding is complete,
// the toast layer, the lock screen while a PIN guards the application, and
// the database-error and update dialogs.
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Travik.UI

ApplicationWindow {
    id: window

    readonly property var appState: travikApp.appState
    readonly property var lock: travikApp.lock
    readonly property bool interactive: lock.pinChecked && !lock.showsLockScreen

    width: 1200
    height: 800
    minimumWidth: 800
    minimumHeight: 600
    visible: true
    title: "Travik"
    color: TravikColor.deepNavy

    // The window background reads the flag from its own settings; it draws
    // nothing behind a transparent window only once onboarding is done.
    readonly property bool onboardingCompleted: travikApp.onboardingCompleted
    onOnboardingCompletedChanged: shareOnboardingCompleted()
    function shareOnboardingCompleted() {
        if (onboardingCompleted) BackgroundSettings.onboardingCompleted = true
    }

    Component.onCompleted: {
        shareOnboardingCompleted()
        travikApp.windowDidAppear()
    }

    RootBackgroundView {
        anchors.fill: parent
    }

    AppNavigation {
        anchors.fill: parent
        visible: travikApp.onboardingCompleted
        enabled: visible && window.interactive
    }

    Loader {
        anchors.fill: parent
        active: !travikApp.onboardingCompleted
        sourceComponent: OnboardingStandIn {}
    }

    ToastHostView {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: travikApp.onboardingCompleted && window.lock.pinChecked
        toast: window.appState.activeToast
    }

    // Built only while a PIN guards the application.
    Loader {
        anchors.fill: parent
        z: 900
        active: window.lock.pinConfigured
        opacity: window.lock.showsLockScreen ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: 380; easing.type: Easing.InOutQuad }
        }
        sourceComponent: LockScreenView {}
    }

    // Closing the dialog by Escape is a dismissal; it clears the error
    // like "Continue Without Data".
    TravikDialog {
        id: databaseErrorDialog
        readonly property bool wanted: window.appState.error !== ""
        title: "Database Error"
        message: travikApp.databaseErrorMessage
        isPresented: wanted
        onWantedChanged: isPresented = wanted
        onIsPresentedChanged: if (!isPresented && wanted) travikApp.continueWithoutData()
        actions: [
            { title: "Continue Without Data", role: "primary", action: function() { travikApp.continueWithoutData() } },
            { title: "Retry", role: "primary", action: function() { travikApp.retryDatabaseOpen() } }
        ]
    }

    TravikDialog {
        id: updateDialog
        readonly property var checker: travikApp.updateChecker
        readonly property bool wanted: checker.hasPending && window.appState.error === ""
        title: checker.dialogTitle
        message: checker.dialogMessage
        isPresented: wanted
        onWantedChanged: isPresented = wanted
        onIsPresentedChanged: if (!isPresented && wanted) travikApp.updateLater()
        actions: checker.forced
            ? [{ title: "Update now", role: "primary", action: function() { travikApp.checkForUpdates() } }]
            : [{ title: "Update now", role: "primary", action: function() { travikApp.checkForUpdates() } },
               { title: "Later", role: "cancel", action: function() {} }]
    }
}
