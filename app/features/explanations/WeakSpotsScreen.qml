// The "weakSpots" route: the collection's weak cards and decks.
import QtQuick
import Travik.Features.Explanations

WeakSpotsView {
    id: screen
    required property var services
    property var navigation: null
    readonly property string title: qsTr("Weak Spots")
    overlays: navigation ? navigation.overlays : null
    viewModel: WeakSpotsViewModel { services: screen.services }
    Component.onCompleted: viewModel.load()
}
