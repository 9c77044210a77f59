// The "generate" route, also the tutor tab's Generate sub-tab: the tab
// loads the documents, then the decks, each time it shows the screen.
import QtQuick
import Travik.Shell
import Travik.Features.Generate

GenerateView {
    id: screen
    required property AppServices services
    readonly property string title: "Generate"
    objectName: "generateScreen"
    appServices: screen.services
    viewModel: GenerateViewModel { services: screen.services }
}
