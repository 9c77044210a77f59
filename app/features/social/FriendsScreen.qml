// The "friends" tab.
import QtQuick
import Travik.Shell
import Travik.Features.Social

SocialTabView {
    id: screen
    required property AppServices services
    property string title: "Friends"

    graph: FriendGraphViewModel { services: screen.services }
    viewModel: SocialTabViewModel { services: screen.services }
    appServices: screen.services
}
