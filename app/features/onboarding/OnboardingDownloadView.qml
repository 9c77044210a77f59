// The starter deck's install as it runs (setting up, downloading with a
// percentage, importing), its success with the way on, and its failure
// with why and what the learner can do. The screen follows the view model's
// install; it starts one itself only when shown with none running.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Onboarding

Rectangle {
    id: view

    required property OnboardingViewModel viewModel
    // Present in the flow (the success offers the tour); absent on the
    // dashboard, where the success offers "Start studying".
    property bool offersTour: true
    signal continueToTour()
    signal finish()

    property bool isRetrying: false
    property bool hasFiredSuccessCelebration: false
    property int mascotBounce: 0

    readonly property int phase: viewModel.downloadPhase
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property string subjectText: viewModel.subjectLabel
    readonly property string failureVariant: OnboardingTexts.failureVariant(viewModel.lastErrorCode)

    objectName: "downloadStep"
    color: TravikColor.backgroundIndigo

    Component.onCompleted: if (phase === 0 && !viewModel.installing) viewModel.startDownload()
    onPhaseChanged: {
        if (phase === 4) celebrate()
        if (phase === 4 || phase === 5) isRetrying = false
    }

    function celebrate() {
        if (hasFiredSuccessCelebration) return
        hasFiredSuccessCelebration = true
        TravikHaptics.perform("levelChange")
        viewModel.celebrateInstall()
        mascotBounce += 1
    }
    function retry() {
        if (isRetrying) return
        isRetrying = true
        viewModel.startDownload()
    }

    // ---- in progress -----------------------------------------------------
    ColumnLayout {
        objectName: "downloadProgressScreen"
        visible: view.phase <= 3
        anchors { fill: parent; margins: TravikSpacing.xxl }
        spacing: TravikSpacing.xl

        OnboardingProgressBar {
            Layout.alignment: Qt.AlignHCenter
            totalSteps: 3
            currentIndex: 2
        }
        Item { Layout.fillHeight: true }
        MascotSlot {
            Layout.alignment: Qt.AlignHCenter
            mood: view.phase === 2 ? "encouraging" : view.phase === 3 ? "happy" : "thinking"
            size: 96
            Accessible.ignored: true
        }
        Text {
            objectName: "downloadTitle"
            Layout.fillWidth: true
            text: view.phase === 2 ? "Downloading your starter deck" : view.phase === 3 ? "Almost ready\u2026" : "Setting up Travik\u2026"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: view.phase === 2 ? view.subjectText : view.phase === 3 ? "Building your dashboard." : "Just a moment."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        BusyIndicator {
            visible: view.phase <= 1 && !view.reduceMotion
            running: visible
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: TravikSpacing.lg
            scale: 1.2
        }
        RowLayout {
            visible: view.phase <= 1 && view.reduceMotion
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: TravikSpacing.lg
            spacing: TravikSpacing.sm
            Accessible.role: Accessible.StaticText
            Accessible.name: "Setting up Travik, please wait"
            OnboardingSymbol { name: "hourglass"; size: 12; color: TravikColor.textSecondary }
            Text { text: "Working\u2026"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.textSecondary }
        }
        Item {
            id: bar
            objectName: "downloadBar"
            visible: view.phase === 2 || view.phase === 3
            readonly property real fraction: view.phase === 3 ? 0.9 : view.viewModel.downloadProgress
            readonly property int percent: OnboardingTexts.percentOf(fraction)
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(360, view.width - 64 - 48)
            implicitHeight: 8
            Accessible.role: Accessible.ProgressBar
            Accessible.name: OnboardingTexts.progressBarValue(percent, view.subjectText)
            Rectangle { anchors.fill: parent; radius: TravikRadius.xs; color: TravikColor.surfaceFill }
            Rectangle {
                height: parent.height
                radius: TravikRadius.xs
                width: Math.max(0, Math.min(parent.width, parent.width * bar.fraction))
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: TravikColor.accent }
                    GradientStop { position: 1; color: TravikColor.accentLight }
                }
                Behavior on width {
                    NumberAnimation { duration: view.reduceMotion ? TravikMotion.duration("formFade") : TravikMotion.duration("softCurve"); easing.type: view.reduceMotion ? Easing.Linear : Easing.OutCubic }
                }
            }
        }
        Text {
            objectName: "downloadPercent"
            visible: view.phase === 2
            Layout.alignment: Qt.AlignHCenter
            text: bar.percent + "%"
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
            Accessible.name: OnboardingTexts.percentageValue(bar.percent, view.subjectText)
        }
        Text {
            visible: view.phase === 2
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: TravikSpacing.xs
            text: "Downloaded over HTTPS. No tracking."
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
        Item { Layout.fillHeight: true }
    }

    // ---- success -----------------------------------------------------------
    ColumnLayout {
        objectName: "downloadSuccessScreen"
        visible: view.phase === 4
        anchors {
            fill: parent
            leftMargin: TravikSpacing.xxl
            rightMargin: TravikSpacing.xxl
            topMargin: TravikSpacing.xxl
        }
        spacing: TravikSpacing.xl

        Item { Layout.fillHeight: true }
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            Accessible.role: Accessible.Graphic
            Accessible.name: "Setup complete"
            MascotSlot {
                anchors.fill: parent
                mood: "celebrating"
                size: 96
                animateTrigger: view.mascotBounce
            }
            Rectangle {
                anchors { right: parent.right; bottom: parent.bottom }
                width: 30
                height: 30
                radius: 15
                color: TravikColor.backgroundIndigo
                OnboardingSymbol { anchors.centerIn: parent; name: "checkmark.circle.fill"; size: 26; color: TravikColor.success }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "You're all set"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Text {
            Layout.fillWidth: true
            objectName: "downloadSuccessText"
            // A subject in the learner's own words starts with a blank deck;
            // a deck already in the store is used as it is.
            text: view.viewModel.deckWasThere !== "" ? view.viewModel.deckWasThere + " Travik uses the deck you have."
                  : view.viewModel.subjectKind === "other" ? "Your blank deck \u201c" + view.subjectText + "\u201d is ready."
                  : "Your starter deck is ready."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        GlassPanel {
            id: backupPanel
            objectName: "backupStatus"
            readonly property var status: OnboardingTexts.backupStatus(view.viewModel.signedIn, view.viewModel.syncPhase)
            tier: "light"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: view.width - 64
            implicitWidth: backupRow.implicitWidth + 32
            implicitHeight: backupRow.implicitHeight + 8
            Accessible.role: Accessible.StaticText
            Accessible.name: status.text
            RowLayout {
                id: backupRow
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                spacing: TravikSpacing.sm
                OnboardingSymbol {
                    name: backupPanel.status.symbol
                    size: 13
                    color: ({ accent: TravikColor.accent, success: TravikColor.success,
                              warning: TravikColor.warning })[backupPanel.status.tone] || TravikColor.textSecondary
                }
                Text {
                    Layout.fillWidth: true
                    text: backupPanel.status.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
        }
        Item { Layout.fillHeight: true }
        OnboardingButton {
            objectName: "downloadContinueButton"
            Layout.fillWidth: true
            Layout.leftMargin: 24 - 32 + 24
            Layout.rightMargin: 24 - 32 + 24
            Layout.bottomMargin: TravikSpacing.xl
            text: view.offersTour ? "Show me around" : "Start studying"
            variant: "primary"
            Accessible.description: view.offersTour ? "Starts a short tour of what Travik can do" : "Dismiss onboarding and open the dashboard"
            onClicked: view.offersTour ? view.continueToTour() : view.finish()
        }
    }

    // ---- failure -------------------------------------------------------------
    ColumnLayout {
        objectName: "downloadFailureScreen"
        visible: view.phase === 5
        anchors {
            fill: parent
            leftMargin: TravikSpacing.xxl
            rightMargin: TravikSpacing.xxl
            topMargin: TravikSpacing.xxl
        }
        spacing: TravikSpacing.xl

        Item { Layout.fillHeight: true }
        OnboardingSymbol {
            Layout.alignment: Qt.AlignHCenter
            name: view.failureVariant === "unavailable" ? "info.circle.fill" : "exclamationmark.triangle.fill"
            size: 56
            color: view.failureVariant === "unavailable" ? TravikColor.infoBlue : TravikColor.danger
        }
        Text {
            objectName: "downloadFailureTitle"
            Layout.fillWidth: true
            text: view.failureVariant === "unavailable" ? "Starter decks unavailable" : "Something went wrong"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "downloadFailureMessage"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: view.viewModel.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        Item { Layout.fillHeight: true }
        // Its width is the buttons' (at most 480), centred under the heading.
        ColumnLayout {
            objectName: "downloadFailureActions"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: TravikSpacing.xl
            spacing: TravikSpacing.sm
            OnboardingButton {
                objectName: "downloadRetryButton"
                visible: view.failureVariant === "error"
                Layout.fillWidth: true
                text: "Retry"
                variant: "primary"
                enabled: !view.isRetrying
                Accessible.description: "Try the deck install again"
                onClicked: view.retry()
            }
            OnboardingButton {
                objectName: "useOfflineButtonPrimary"
                visible: view.failureVariant === "unavailable"
                Layout.fillWidth: true
                text: "Use Travik offline"
                variant: "primary"
                Accessible.description: "Skip the starter deck and open the app \u2014 you can import your own decks later"
                // In the flow the tour and the questions still follow.
                onClicked: view.offersTour ? view.continueToTour() : view.finish()
            }
            OnboardingButton {
                objectName: "chooseDifferentSubjectButton"
                Layout.fillWidth: true
                text: "Choose different subject"
                variant: "outline"
                Accessible.description: "Return to the subject picker"
                onClicked: view.viewModel.restartAtSubject()
            }
            OnboardingButton {
                objectName: "useOfflineButton"
                visible: view.failureVariant === "error"
                Layout.fillWidth: true
                text: "Use Travik offline"
                variant: "outline"
                Accessible.description: "Skip the starter deck and open the app \u2014 you can import your own decks later"
                // In the flow the tour and the questions still follow.
                onClicked: view.offersTour ? view.continueToTour() : view.finish()
            }
        }
    }

    // Built when the deck is in, so the burst plays then.
    Loader {
        anchors.fill: parent
        active: view.phase === 4 && !view.reduceMotion
        sourceComponent: ConfettiView {}
    }
}
