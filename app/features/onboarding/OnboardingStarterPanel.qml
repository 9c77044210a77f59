// The dashboard's starter-deck panel (route "starterDeckSetup"): a curated
// subject's tile installs its deck, shown by the first run's download step
// at most 720 wide, whose success offers "Start studying".
import QtQuick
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

    objectName: "starterDeckSetup"
    color: TravikColor.backgroundIndigo
    implicitWidth: 720
    implicitHeight: 640

    StarterDeckService {
        id: starter
        services: panel.services
        onInstalled: if (panel.services && panel.services.events) panel.services.events.post("travik.deckImported")
    }
    OnboardingViewModel {
        id: viewModel
        services: panel.services
        starterService: starter
        savesProfileOnInstall: true
    }

    ColumnLayout {
        visible: viewModel.step !== OnboardingViewModel.Download
        anchors { fill: parent; margins: 24 }
        spacing: 24
        Text {
            Layout.fillWidth: true
            text: "What are you studying?"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Flow {
            Layout.fillWidth: true
            spacing: 16
            Repeater {
                model: starter.subjects
                delegate: SubjectTile {
                    required property var modelData
                    objectName: "starterSetupTile_" + modelData.id
                    width: 120
                    symbol: modelData.symbol
                    text: modelData.name
                    onClicked: viewModel.installStarterDeck(modelData.id)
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
            panel.closeRequested()
            if (panel.navigation) panel.navigation.back()
        }
    }
}
