// The "shop" tab.
import QtQuick
import Travik.Shell
import Travik.Features.Shop

ShopView {
    id: screen

    required property AppServices services
    property string title: "Shop"

    appState: services.appState
    viewModel: ShopViewModel { services: screen.services }
    shelf: StarterShelfViewModel { services: screen.services }
}
