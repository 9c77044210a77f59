// The settings screen: an error line while there is one, then five groups
// of collapsible sections (only the danger zone remembers being open).
// Parts other screens own are looked up by route and shown when present.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Mascot
import Travik.Features.Settings

Item {
    id: view

    required property SettingsViewModel viewModel
    required property StoredSwitches switches
    required property SettingsAbout about
    required property AppServices services
    property var navigation: null
    readonly property var lock: services ? services.appLock : null
    readonly property var catalog: services ? services.catalog : null
    readonly property int errorCount: services && services.logger ? services.logger.errorCount : 0
    // The switch follows the keychain; a cancelled sheet puts it back.
    property bool pinEnabled: lock ? lock.pinConfigured : false

    Component.onCompleted: viewModel.load()
    Component.onDestruction: viewModel.flush()
    // An edit waiting for the autosave is saved as soon as the screen is
    // hidden or its tab is left (it still shows through the slide), so the
    // next settings screen reads it.
    onVisibleChanged: if (!visible) viewModel.flush()
    Connections {
        target: view.navigation
        ignoreUnknownSignals: true
        function onLeavingChanged() { if (view.navigation.leaving) view.viewModel.flush() }
    }

    function routeUrl(name) {
        return catalog ? catalog.routeUrl(name) : ""
    }

    function openPinSheet(file) {
        if (!navigation || !lock) return
        const content = navigation.overlays.openSheet(Qt.createComponent("qrc:/travik/shell/" + file),
                                                      { lock: view.lock })
        if (content) content.finished.connect(function() { view.pinEnabled = Qt.binding(function() { return view.lock ? view.lock.pinConfigured : false }) })
        else view.pinEnabled = Qt.binding(function() { return view.lock ? view.lock.pinConfigured : false })
    }

    // The delete dialog opens whenever a row sets showDeleteConfirm.
    readonly property AccountViewModel account: services ? services.account : null
    function showDeleteDialog() {
        if (!navigation || !account) return
        navigation.overlays.showDialog({
            title: "Delete your Travik account?",
            message: "This removes your backup from Travik servers. Your decks and reviews stay on this device. This cannot be undone.",
            actions: [
                { title: "Delete account", role: "destructive", action: function() { view.account.showDeleteConfirm = false; view.account.deleteAccount() } },
                { title: "Keep account", role: "cancel", action: function() { view.account.showDeleteConfirm = false } }
            ]
        })
    }
    Connections {
        target: view.account
        function onShowDeleteConfirmChanged() { if (view.account.showDeleteConfirm) view.showDeleteDialog() }
    }

    // The friend requests waiting, for the friends section's badge (when
    // the friends feature is part of this build).
    Loader {
        id: friendRequests
        readonly property int count: item ? item.count : 0
        Component.onCompleted: {
            const url = view.routeUrl("friendRequestCount")
            if (url.toString() !== "" && view.services) setSource(url, { services: view.services })
        }
    }

    function openResetConfirmation() {
        if (!navigation) return
        navigation.overlays.showDialog({
            title: "Reset all settings to defaults?",
            message: "Your daily limits, learning steps, and scheduling go back to defaults. Your decks, cards, and review history stay untouched.",
            actions: [
                { title: "Reset to defaults", role: "destructive", action: function() { view.viewModel.resetToDefaults() } },
                { title: "Keep my settings", role: "cancel", action: function() {} }
            ]
        })
    }

    // The screen fades and rises into place each time it is shown, unless
    // the tab's host says its own slide brings it in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance
    PageEntrance {
        id: entrance
        objectName: "settingsEntrance"
        anchors.fill: parent

        Flickable {
            id: scroller
            objectName: "settingsScroll"
            anchors.fill: parent
            contentHeight: column.implicitHeight + 48
            clip: true
            ScrollBar.vertical: TravikScrollBar {}

            Column {
                id: column
                x: 16
                y: 16
                width: Math.min(scroller.width - 32, 760)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: TravikSpacing.md

                GlassPanel {
                    objectName: "settingsError"
                    width: parent.width
                    height: errorText.implicitHeight + 16
                    visible: view.viewModel.error !== ""
                    Row {
                        x: 8
                        y: 8
                        spacing: TravikSpacing.sm
                        SymbolIcon { name: "exclamationmark.triangle.fill"; size: 14; color: TravikColor.warning }
                        TextEdit {
                            id: errorText
                            objectName: "settingsErrorText"
                            width: column.width - 40
                            text: view.viewModel.error
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            readOnly: true
                            selectByMouse: true
                            font: TravikFont.footnote
                            color: TravikColor.danger
                            selectionColor: TravikColor.accent
                            selectedTextColor: TravikColor.black
                        }
                    }
                }

                SettingsHeading { text: "Study"; symbol: "graduationcap" }

                SettingsSection {
                    title: "Daily limits"
                    SettingsStepper {
                        label: "New cards per day: "; value: view.viewModel.newCardsPerDay
                        from: 0; to: 100; stepSize: 5
                        onEdited: function(v) { view.viewModel.newCardsPerDay = v }
                    }
                    SettingsStepper {
                        label: "Max reviews per day: "; value: view.viewModel.maxReviewsPerDay
                        from: 10; to: 9999; stepSize: 10
                        onEdited: function(v) { view.viewModel.maxReviewsPerDay = v }
                    }
                }

                SettingsSection {
                    title: "Learning"
                    SettingsStepsField {
                        label: "Learning steps (min)"
                        text: view.viewModel.learningSteps
                        hint: view.viewModel.learningStepsError
                        onEdited: function(t) { view.viewModel.learningSteps = t }
                    }
                    SettingsStepsField {
                        label: "Relearning steps (min)"
                        placeholder: "10"
                        text: view.viewModel.relearningSteps
                        hint: view.viewModel.relearningStepsError
                        onEdited: function(t) { view.viewModel.relearningSteps = t }
                    }
                    SettingsStepper {
                        label: "Graduating interval: "; unit: "d"; value: view.viewModel.graduatingInterval
                        from: 1; to: 30
                        onEdited: function(v) { view.viewModel.graduatingInterval = v }
                    }
                    SettingsStepper {
                        label: "Easy interval: "; unit: "d"; value: view.viewModel.easyInterval
                        from: 1; to: 60
                        onEdited: function(v) { view.viewModel.easyInterval = v }
                    }
                }

                SettingsSection {
                    title: "Scheduling"
                    Item {
                        width: parent.width
                        height: 44
                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Desired retention"
                            textFormat: Text.PlainText
                            font: TravikFont.body
                            color: TravikColor.textPrimary
                        }
                        Slider {
                            id: retention
                            objectName: "retentionSlider"
                            anchors.right: percent.left
                            anchors.rightMargin: TravikSpacing.sm
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(parent.width * 0.5, 280)
                            from: 0.70; to: 0.97; stepSize: 0.01
                            value: view.viewModel.desiredRetention
                            Accessible.name: "Desired retention"
                            onMoved: view.viewModel.desiredRetention = value
                        }
                        Text {
                            id: percent
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 44
                            horizontalAlignment: Text.AlignRight
                            text: view.viewModel.retentionPercent + "%"
                            textFormat: Text.PlainText
                            font: TravikFont.bodySemibold
                            color: TravikColor.textPrimary
                        }
                    }
                    SettingsStepper {
                        label: "Max interval: "; unit: "d"; value: view.viewModel.maxInterval
                        from: 1; to: 36500; stepSize: 30
                        onEdited: function(v) { view.viewModel.maxInterval = v }
                    }
                    SettingsStepper {
                        label: "Leech threshold: "; value: view.viewModel.leechThreshold
                        from: 2; to: 20
                        onEdited: function(v) { view.viewModel.leechThreshold = v }
                    }
                }

                SettingsSection {
                    title: "Optimize scheduling"
                    Text {
                        objectName: "optimizeDescription"
                        width: parent.width
                        text: "Personalize the FSRS scheduler to your own memory by re-fitting its parameters from your review history. Needs at least 100 reviews."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                    Row {
                        spacing: TravikSpacing.md
                        LiquidButton {
                            objectName: "optimizeButton"
                            text: view.viewModel.isOptimizing ? "Optimizing…" : "Optimize Parameters"
                            variant: "primary"
                            enabled: !view.viewModel.isOptimizing
                            onClicked: view.viewModel.optimizeFsrsParameters()
                        }
                        LiquidButton {
                            objectName: "resetWeightsButton"
                            text: "Reset"
                            variant: "outline"
                            enabled: !view.viewModel.isOptimizing
                            onClicked: view.viewModel.resetFsrsParameters()
                        }
                    }
                    Text {
                        objectName: "optimizeSummary"
                        width: parent.width
                        visible: text !== ""
                        text: view.viewModel.optimizeSummary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }

                SettingsHeading { text: "AI"; symbol: "sparkles" }

                SettingsEmbeddedSection { title: "AI provider"; url: view.routeUrl("aiProviderSettings"); services: view.services; navigation: view.navigation }
                SettingsEmbeddedSection { title: "AI usage"; url: view.routeUrl("aiUsageSettings"); services: view.services; navigation: view.navigation }

                SettingsSection {
                    title: "Experimental"
                    SettingsSwitch {
                        text: "Knowledge-graph teaching"
                        caption: "When you tap Explain, ground the lesson in your own cards that share this card's theme, instead of the whole deck. Experimental \u2014 quality varies by how your deck is tagged."
                        checked: view.switches.kgTeaching
                        onToggled: function(on) { view.switches.kgTeaching = on }
                    }
                }

                SettingsHeading { text: "App"; symbol: "gearshape" }

                SettingsSection {
                    title: "Appearance"
                    BackgroundImagePicker { width: parent.width }
                }

                SettingsSection {
                    title: "Notifications"
                    NotificationSettingsView { services: view.services }
                }

                SettingsSection {
                    title: "Sound & music"
                    SettingsSwitch {
                        text: "Background Music"
                        caption: "Ambient music during study sessions."
                        checked: view.switches.musicEnabled
                        onToggled: function(on) { view.switches.musicEnabled = on }
                    }
                    Column {
                        width: parent.width
                        spacing: 10
                        visible: view.switches.musicEnabled
                        Text { objectName: "musicScopeTitle"; text: "Play music"; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.textPrimary }
                        TravikSegmentedControl {
                            objectName: "musicScope"
                            Accessible.name: "Music scope"
                            segments: ["Reviews only", "App-wide"]
                            currentIndex: view.switches.musicScope === "everywhere" ? 1 : 0
                            onActivated: function(index) { view.switches.musicScope = index === 1 ? "everywhere" : "reviewsOnly" }
                        }
                        Text { text: "Track"; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.textPrimary }
                        TravikSegmentedControl {
                            objectName: "musicTrack"
                            Accessible.name: "Music track"
                            segments: view.switches.musicTrackNames
                            currentIndex: view.switches.musicTracks.indexOf(view.switches.musicTrack)
                            onActivated: function(index) { view.switches.musicTrack = view.switches.musicTracks[index] }
                        }
                        Item {
                            width: parent.width
                            height: 36
                            Text {
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Volume"
                                textFormat: Text.PlainText
                                font: TravikFont.body
                                color: TravikColor.textPrimary
                            }
                            Slider {
                                objectName: "musicVolume"
                                anchors.right: volumeText.left
                                anchors.rightMargin: TravikSpacing.sm
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(parent.width * 0.5, 280)
                                from: 0; to: 1; stepSize: 0.05
                                snapMode: Slider.SnapAlways
                                value: view.switches.musicVolume
                                Accessible.name: "Music volume, " + view.switches.musicVolumePercent + " percent"
                                onMoved: view.switches.musicVolume = value
                            }
                            Text {
                                id: volumeText
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                horizontalAlignment: Text.AlignRight
                                text: view.switches.musicVolumePercent + "%"
                                textFormat: Text.PlainText
                                font: TravikFont.caption2Digits
                                color: TravikColor.textSecondary
                            }
                        }
                        Text {
                            width: parent.width
                            text: "Music credits: Air, Healing, Twilight, Tranquility and Easy Lemon are Travik's own ambient tracks."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.footnote
                            color: TravikColor.textTertiary
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: TravikColor.surfaceFillStrong }
                    SettingsSwitch {
                        text: "Sound Effects"
                        caption: "Card flip, rating, and milestone sounds during review."
                        checked: view.switches.soundEffects
                        onToggled: function(on) {
                            view.switches.soundEffects = on
                            if (on) MascotSounds.play("cardFlip")  // a sample of what is now on
                        }
                    }
                }

                SettingsSection {
                    title: "Display"
                    SettingsSwitch {
                        text: "Show timer during review"
                        checked: view.viewModel.showTimer
                        onToggled: function(on) { view.viewModel.showTimer = on }
                    }
                    SettingsSwitch {
                        text: "Start reviews in deep focus"
                        caption: "Mutes mascot reactions and celebration sounds during review. The moon button in a session can always change it."
                        captionColor: TravikColor.textTertiary
                        checked: view.switches.deepFocusDefault
                        onToggled: function(on) { view.switches.deepFocusDefault = on }
                    }
                    SettingsSwitch {
                        text: "Click card to show answer"
                        checked: view.switches.tapToReveal
                        onToggled: function(on) { view.switches.tapToReveal = on }
                    }
                    SettingsSwitch {
                        text: "Reduce motion"
                        checked: view.switches.reduceMotion
                        onToggled: function(on) {
                            view.switches.reduceMotion = on
                            TravikAccessibility.reduceMotion = on
                        }
                    }
                }

                SettingsHeading { text: "Account"; symbol: "person" }

                SettingsEmbeddedSection { title: "Account"; url: view.routeUrl("accountSettings"); services: view.services; navigation: view.navigation }

                // Only while signed in: handles, requests and blocks are the account's.
                SettingsEmbeddedSection {
                    title: "FRIENDS"
                    badgeCount: friendRequests.count
                    visible: view.services && view.services.account ? view.services.account.signedIn : false
                    url: view.routeUrl("friendsSettings"); services: view.services; navigation: view.navigation
                }

                SettingsSection {
                    title: "Security"
                    SettingsSwitch {
                        id: pinSwitch
                        text: "Require PIN on launch"
                        checked: view.pinEnabled
                        enabled: view.lock !== null
                        // Only the learner's own flips open a sheet.
                        onToggled: function(on) {
                            view.pinEnabled = on
                            view.openPinSheet(on ? "PINSetupView.qml" : "PINRemovalView.qml")
                        }
                    }
                    SettingsLinkRow {
                        title: "Change PIN"
                        visible: view.pinEnabled
                        onClicked: view.openPinSheet("PINSetupView.qml")
                    }
                    SettingsLinkRow {
                        title: "Remove PIN"
                        titleColor: TravikColor.danger
                        visible: view.pinEnabled
                        onClicked: view.openPinSheet("PINRemovalView.qml")
                    }
                    // Offered when the computer can recognise the user (a reader
                    // with an enrolled finger); otherwise the caption says why not.
                    SettingsSwitch {
                        readonly property bool available: view.lock !== null && view.lock.biometryType !== "none"
                        text: "Biometric Unlock"
                        caption: available ? "" : (view.lock ? view.lock.biometricUnavailableReason
                                                             : "No fingerprint or face sign-in is available on this computer.")
                        visible: view.pinEnabled
                        enabled: available
                        checked: available && view.switches.biometricEnabled
                        onToggled: function(on) { view.switches.biometricEnabled = on }
                        onVisibleChanged: if (visible && view.lock) view.lock.refreshBiometryType()
                        Component.onCompleted: if (visible && view.lock) view.lock.refreshBiometryType()
                    }
                    SettingsNote {
                        width: parent.width
                        text: "The PIN guards the window, not the files: your decks stay readable in the data folder."
                    }
                }

                SettingsHeading { text: "About & Support"; symbol: "info.circle" }

                SettingsSection {
                    title: "About"
                    SettingsLinkRow {
                        title: "Version"
                        detail: view.about.versionLine
                        onClicked: view.about.copyVersion()
                    }
                    SettingsLinkRow {
                        title: "Copy version"
                        onClicked: {
                            view.about.copyVersion()
                            if (view.services) view.services.appState.showToast("Version copied", "success")
                        }
                    }
                    SettingsLinkRow {
                        title: "Check for Updates\u2026"
                        onClicked: view.about.checkForUpdates()
                    }
                    SettingsLinkRow { title: "Algorithm"; detail: "FSRS-6"; enabled: false }
                    SettingsLinkRow {
                        title: "Replay Tutorial"
                        symbol: "arrow.clockwise"
                        hint: "Shows the welcome flow again"
                        onClicked: view.about.replayTutorial()
                    }
                    SettingsLinkRow {
                        title: "Take the Tour"
                        symbol: "sparkles"
                        hint: "Walks through what each part of Travik does"
                        onClicked: view.about.replayTour()
                    }
                    Repeater {
                        model: view.about.legalLinks
                        SettingsLinkRow {
                            required property var modelData
                            title: modelData.title
                            symbol: "arrow.up.right"
                            hint: "Opens in your browser"
                            onClicked: Qt.openUrlExternally(modelData.url)
                        }
                    }
                }

                SettingsSection {
                    title: "Diagnostics"
                    titleColor: view.errorCount > 0 ? TravikColor.warning : TravikColor.textTertiary
                    accessibleName: view.errorCount > 0
                        ? "Diagnostics, " + view.errorCount + " error" + (view.errorCount === 1 ? "" : "s") : "Diagnostics"
                    SettingsSwitch {
                        text: "Two-way sync (experimental)"
                        caption: "Pulls cloud changes and pushes local edits on every sync. Off means this device uploads once and never again."
                        hint: "Enables pull-and-merge delta sync. Experimental until multi-device convergence is validated."
                        checked: view.switches.bidirectionalSync
                        onToggled: function(on) { view.switches.bidirectionalSync = on }
                    }
                    SettingsLinkRow {
                        objectName: "debugLogRow"
                        title: "Debug Log"
                        detail: view.errorCount > 0 ? view.errorCount + " error" + (view.errorCount === 1 ? "" : "s") : ""
                        detailColor: TravikColor.danger
                        onClicked: if (view.navigation) view.navigation.push("debugLog")
                    }
                    SettingsLinkRow {
                        title: "Plugins"
                        visible: view.routeUrl("plugins").toString() !== ""
                        onClicked: if (view.navigation) view.navigation.push("plugins")
                    }
                    SettingsNote {
                        visible: view.routeUrl("plugins").toString() === ""
                        text: "The plugin manager is not available in this build."
                    }
                }

                SettingsSection {
                    title: "Danger zone"
                    titleColor: TravikColor.danger
                    expanded: view.switches.dangerZoneExpanded
                    onToggled: function(open) { view.switches.dangerZoneExpanded = open }
                    // Signed in: deleting the account, apart from the reset below.
                    SettingsLinkRow {
                        objectName: "dangerZoneDeleteAccount"
                        readonly property bool deleting: view.account ? view.account.isDeletingAccount : false
                        visible: view.account ? view.account.signedIn : false
                        title: "Delete Account"
                        titleColor: TravikColor.danger
                        enabled: !deleting
                        onClicked: view.account.showDeleteConfirm = true
                        BusyIndicator {
                            anchors.right: parent.right
                            anchors.rightMargin: TravikSpacing.xl
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            running: parent.deleting
                            visible: running
                        }
                    }
                    Rectangle {
                        visible: view.account ? view.account.signedIn : false
                        width: parent.width
                        height: 1
                        color: TravikColor.surfaceStroke
                    }
                    SettingsLinkRow {
                        title: "Reset to Defaults"
                        titleColor: TravikColor.danger
                        onClicked: view.openResetConfirmation()
                    }
                }
            }
        }
    }
}
