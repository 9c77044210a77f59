// The dashboard's starter-deck panel (route "starterDeckSetup"): a curated
// subject's tile installs its deck, shown by the first run's download step
// at most 720 wide, whose success offers "Start studying". The dashboard
// answers "Import Anki deck" and "Skip for now" and learns when the panel
// has finished; pushed in a tab, the panel leaves it by itself.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell
import Travik.Features.Sharing
import Travik.Features.Onboarding

Rectangle {
    id: panel

    required property AppServices services
    property var navigation: null
    property string title: "Starter Decks"
    signal closeRequested()
    signal importRequested()
    // "Skip for now": the learner goes on without a starter deck.
    signal skipRequested()
    // The download step was left after an install (or its failure).
    signal finished()
    // A subject's deck is being fetched and installed, or its outcome shows.
    readonly property bool installing: viewModel.step === OnboardingViewModel.Download

    objectName: "starterDeckSetup"
    color: TravikColor.backgroundIndigo
    implicitWidth: 720
    implicitHeight: 640

    function leave() {
        panel.closeRequested()
        if (panel.navigation) panel.navigation.back()
    }

    StarterDeckService {
        id: starter
        services: panel.services
        onInstalled: if (panel.services && panel.services.events) panel.services.events.post("travik.deckImported")
    }
    OnboardingViewModel {
        id: viewModel
        services: panel.services
        starterService: starter
    }

    Flickable {
        id: scroller
        visible: viewModel.step !== OnboardingViewModel.Download
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: footer.top }
        contentWidth: width
        contentHeight: picker.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: picker
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(720, scroller.width)
            spacing: TravikSpacing.xl

            OnboardingSymbol {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: TravikSpacing.xxl
                name: "square.stack.fill"
                size: 52
                color: TravikColor.accent
                opacity: 0.55
                Accessible.ignored: true
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.xl
                Layout.rightMargin: TravikSpacing.xl
                spacing: TravikSpacing.sm
                Text {
                    Layout.fillWidth: true
                    text: "Pick a starter deck"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.largeTitleRounded
                    color: TravikColor.textPrimary
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(480, parent.width)
                    text: "We'll set up a 50-card deck so you can start reviewing in under a minute. Or bring your own from Anki."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
            // Tiles 110 to 150 wide, as many to a row as fit.
            GridLayout {
                id: grid
                readonly property real usable: picker.width - 2 * 24 - 2 * 16
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: TravikSpacing.lg
                Layout.rightMargin: TravikSpacing.lg
                columns: Math.max(1, Math.floor((usable + 16) / (110 + 16)))
                columnSpacing: TravikSpacing.lg
                rowSpacing: TravikSpacing.lg
                Repeater {
                    model: starter.subjects
                    delegate: SubjectTile {
                        required property var modelData
                        objectName: "starterSetupTile_" + modelData.id
                        Layout.preferredWidth: Math.min(150, (grid.usable + 16) / grid.columns - 16)
                        symbol: modelData.symbol
                        text: modelData.name
                        onClicked: viewModel.installStarterDeck(modelData.id)
                    }
                }
            }
        }
    }
    // The other ways on stay on screen below the tiles, however short the
    // window.
    Rectangle {
        id: footer
        visible: scroller.visible
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: footerColumn.implicitHeight
        color: TravikColor.backgroundIndigo
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: TravikColor.white9
        }
        ColumnLayout {
            id: footerColumn
            anchors { left: parent.left; right: parent.right; top: parent.top }
            spacing: TravikSpacing.xs
            OnboardingButton {
                objectName: "starterSetupImportButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: TravikSpacing.md
                variant: "outline"
                text: "Import Anki deck"
                systemImage: "tray"
                Accessible.description: "Import an .apkg, .colpkg, or .travik file"
                onClicked: panel.importRequested()
            }
            KeyboardButton {
                id: skip
                objectName: "starterSetupSkipButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: TravikSpacing.sm
                implicitWidth: skipLabel.implicitWidth + 16
                implicitHeight: Math.max(44, skipLabel.implicitHeight)
                text: "Skip for now"
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.description: "Continue without a starter deck"
                contentItem: Text {
                    id: skipLabel
                    text: skip.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: TravikFont.footnote.family
                    font.pixelSize: TravikFont.footnote.pixelSize
                    font.underline: true
                    color: TravikColor.textTertiary
                }
                onClicked: {
                    panel.skipRequested()
                    panel.leave()
                }
            }
        }
    }
    OnboardingDownloadView {
        visible: viewModel.step === OnboardingViewModel.Download
        anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(720, parent.width)
        viewModel: viewModel
        offersTour: false
        onFinish: {
            viewModel.restartAtSubject()
            panel.finished()
            panel.leave()
        }
    }
    // A failed download raises the alert over whatever is shown.
    Connections {
        target: viewModel
        function onDownloadChanged() { errorDialog.isPresented = viewModel.error !== "" }
    }
    TravikDialog {
        id: errorDialog
        objectName: "starterDownloadErrorDialog"
        title: "Couldn't download deck"
        message: viewModel.error
        actions: [
            { title: "Try again", role: "primary", action: function() { viewModel.restartAtSubject() } },
            { title: "Cancel", role: "cancel", action: function() { viewModel.dismissError() } }
        ]
    }
}
