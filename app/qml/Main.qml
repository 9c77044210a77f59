// The main window: background, the tab shell once onboarding is complete,
// the lock screen while a PIN guards the application, and above everything
// the overlay host (dialogs, sheets, toasts).
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Travik.UI
import Travik.Mascot
import Travik.Shell

ApplicationWindow {
    id: window

    required property TravikApp app
    readonly property AppState appState: app.appState
    readonly property LockScreenViewModel lock: app.lock
    readonly property bool interactive: lock.isUnlocked
    readonly property Item overlayHost: overlays

    // The first size fits the screen's available area; once set it is the
    // user's to change.
    readonly property size firstSize: WindowSizing.firstSize(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
    readonly property size minimumSize: WindowSizing.minimumSize(Screen.desktopAvailableWidth,
                                                                 Screen.desktopAvailableHeight)
    width: firstSize.width
    height: firstSize.height
    minimumWidth: minimumSize.width
    minimumHeight: minimumSize.height
    visible: true
    title: "Travik"
    // See-through only while the background draws nothing (the transparent
    // choice, offered where the desktop composites, after the first run).
    color: BackgroundSettings.content === "nothing" ? "transparent" : TravikColor.deepNavy
    // The window keeps the size its user gave it: once the first run is
    // over it offers no maximise, as the chrome it replaces offered no zoom.
    flags: onboardingCompleted
           ? Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint | Qt.WindowMinimizeButtonHint
             | Qt.WindowCloseButtonHint
           : Qt.Window

    // The window background reads the flag from its own settings; it draws
    // nothing behind a transparent window only once onboarding is done.
    readonly property bool onboardingCompleted: app.onboardingCompleted
    onOnboardingCompletedChanged: shareOnboardingCompleted()
    function shareOnboardingCompleted() {
        if (onboardingCompleted) BackgroundSettings.onboardingCompleted = true
    }

    Component.onCompleted: {
        width = firstSize.width
        height = firstSize.height
        shareOnboardingCompleted()
        MascotDrawing.component = mascotDrawing
        app.windowDidAppear()
    }

    // Reminders are delivered by the desktop's timers without a running
    // Travik, so the window is the application: closing it, or Ctrl+Q from
    // anywhere in it (a dialog open or not), ends Travik; a sheet holding
    // unsaved work (a card being written) asks first.
    onClosing: app.quit()
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: if (!overlays.askBeforeQuit(function() { window.close() })) window.close()
    }

    // The mascot every MascotSlot shows (empty states, the tutor header).
    Component {
        id: mascotDrawing
        MascotView {}
    }

    RootBackgroundView {
        anchors.fill: parent
    }

    // Built only once the lock has opened (at once without a PIN) and the
    // first run is over: under the lock or the first run no screen,
    // shortcut or view model exists, so no screen loads, fetches or opens
    // a popup behind them.
    Loader {
        id: shell
        anchors.fill: parent
        active: window.lock.isUnlocked && window.app.onboardingCompleted
        visible: window.app.onboardingCompleted
        focus: visible && window.interactive && !overlays.modal
        sourceComponent: AppNavigation {
            app: window.app
            overlays: window.overlayHost
            enabled: shell.visible && window.interactive
            focus: true
        }
    }

    // The first run (the "onboarding" route) until it is complete.
    Loader {
        id: firstRun
        anchors.fill: parent
        active: !window.app.onboardingCompleted && window.lock.isUnlocked
        focus: active
        Component.onCompleted: setSource(window.app.services.catalog.routeUrl("onboarding"),
                                         { services: window.app.services })
    }
    Connections {
        target: firstRun.item
        ignoreUnknownSignals: true
        function onFinished() { window.app.completeOnboarding() }
    }

    // The tour (the "tour" route) once the first run is complete and the
    // tour has not been seen; finishing or skipping it marks it seen and
    // asks for notifications.
    Loader {
        id: tourLoader
        anchors.fill: parent
        z: 700
        active: window.app.showsTour
        focus: active
        onActiveChanged: if (active) setSource(window.app.services.catalog.routeUrl("tour"),
                                               { services: window.app.services })
        Component.onCompleted: if (active) onActiveChanged()
    }
    Connections {
        target: tourLoader.item
        ignoreUnknownSignals: true
        function onClosed() { window.app.finishTour() }
    }

    // The sign-in panel (the "signInPanel" route) over everything while a
    // screen asks for it (the account's showAuthSheet).
    Loader {
        id: signInPanel
        anchors.fill: parent
        z: 750
        active: window.app.services.account.showAuthSheet && window.lock.isUnlocked
        focus: active
        onActiveChanged: if (active) setSource(window.app.services.catalog.routeUrl("signInPanel"),
                                               { services: window.app.services })
    }

    // Nudges from friends as toasts (the "nudgeRelay" route), while unlocked.
    Loader {
        id: nudgeRelay
        active: window.app.services.catalog.routeUrl("nudgeRelay").toString() !== ""
        onActiveChanged: if (active) setSource(window.app.services.catalog.routeUrl("nudgeRelay"),
                                               { services: window.app.services })
        Component.onCompleted: if (active) onActiveChanged()
        Binding { target: nudgeRelay.item; property: "active"; value: window.lock.isUnlocked; when: nudgeRelay.item !== null }
    }

    OverlayHost {
        id: overlays
        anchors.fill: parent
        z: 800
        toast: window.appState.activeToast
        showsToasts: window.app.onboardingCompleted && window.lock.isUnlocked
    }

    // Built only while a PIN guards the application; above the overlays.
    Loader {
        anchors.fill: parent
        z: 900
        active: window.lock.pinConfigured && !window.lock.isUnlocked
        opacity: window.lock.showsLockScreen ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: TravikMotion.duration("standardEase"); easing.type: Easing.InOutQuad }
        }
        sourceComponent: LockScreenView { lock: window.lock }
    }

    // Closing the dialog by Escape is a dismissal; it clears the error
    // like "Continue Without Data".
    OverlayRequest {
        host: overlays
        wanted: window.appState.error !== ""
        title: "Database Error"
        message: window.app.databaseErrorMessage
        actions: [
            { title: "Continue Without Data", role: "cancel", action: function() { window.app.continueWithoutData() } },
            { title: "Retry", role: "primary", action: function() { window.app.retryDatabaseOpen() } }
        ]
        onDismissed: window.app.continueWithoutData()
    }

    OverlayRequest {
        readonly property var checker: window.app.updateChecker
        host: overlays
        wanted: checker.hasPending && window.appState.error === ""
        title: checker.dialogTitle
        message: checker.dialogMessage
        // Any way the dialog goes clears the pending update.
        actions: checker.forced
            ? [{ title: "Update now", role: "primary", action: function() { window.app.updateLater(); window.app.checkForUpdates() } }]
            : [{ title: "Update now", role: "primary", action: function() { window.app.updateLater(); window.app.checkForUpdates() } },
               { title: "Later", role: "cancel", action: function() { window.app.updateLater() } }]
        onDismissed: window.app.updateLater()
    }

    // A deck file opened with Travik: the import sheet (the "importShare"
    // route), one per file. A new file replaces a sheet that is not
    // importing; one that is finishes first. The file's private copy is
    // released on every path, also when the sheet cannot be built.
    // Files opened while the lock is shut wait for it.
    Connections {
        target: window.appState
        function onPendingImportChanged() { importSheets.follow() }
    }
    Connections {
        target: window.lock
        function onIsUnlockedChanged() { importSheets.follow() }
    }
    QtObject {
        id: importSheets
        property var sheet: null
        function follow() {
            if (!window.lock.isUnlocked) return
            const path = window.appState.pendingImport
            if (sheet) {
                if (sheet.filePath === path || sheet.importing) return  // a newer file waits for the import
                overlays.close(sheet)  // its finished() follows again
                return
            }
            if (path !== "") sheet = open(path)
        }
        function open(path) {
            const services = window.app.services
            const content = overlays.openSheet(Qt.createComponent(services.catalog.routeUrl("importShare")),
                                               { services: services, filePath: path,
                                                 fileName: window.appState.pendingImportName })
            if (!content) {
                window.app.releaseImportFile(path)
                window.app.closeImport()
                return null
            }
            // Its report's "Start reviewing" opens the study session in the tab shown.
            content.navigation = Qt.binding(function() { return shell.item ? shell.item.currentHost : null })
            content.fileReleased.connect(function(released) { window.app.releaseImportFile(released) })
            content.importingChanged.connect(function() { if (!content.importing) Qt.callLater(importSheets.follow) })
            content.finished.connect(function() {
                importSheets.sheet = null
                if (window.appState.pendingImport === path) window.app.closeImport()
                else importSheets.follow()
            })
            return content
        }
    }

    // The add-widget prompt, once the first run and the tour are behind:
    // asked when the window is shown and when the lock opens; offered at
    // most once per installation.
    QtObject {
        id: addWidgetPrompt
        function offer() {
            if (!window.lock.isUnlocked || !window.app.askAddWidgetPrompt()) return
            // After whatever is open already (a celebration), never over it.
            overlays.whenFree(addWidgetPrompt, function() {
                overlays.openSheet(Qt.createComponent("AddWidgetPromptSheet.qml"), { app: window.app })
            })
        }
        Component.onCompleted: Qt.callLater(offer)
    }
    Connections {
        target: window.lock
        function onIsUnlockedChanged() { Qt.callLater(addWidgetPrompt.offer) }
    }
}
