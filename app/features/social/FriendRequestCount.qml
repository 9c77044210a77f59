import QtQuick
import Travik.Shell
import Travik.Features.Social

// How many friend requests wait for the signed-in user, for a badge on
// another screen (the settings' friends section). Draws nothing.
Item {
    id: root
    required property AppServices services
    readonly property FriendGraphViewModel graph: FriendGraphViewModel { services: root.services }
    readonly property int count: graph.incomingRequests.length
    visible: false
}
