// The window's nudge toasts: the first nudge the learner has not seen
// becomes a toast (a tap opens the Friends tab) and is marked seen once
// shown. Loaded once by the window.
import QtQuick
import Travik.UI
import Travik.Shell
import Travik.Mascot
import Travik.Features.Social

Item {
    id: host
    required property AppServices services
    property bool active: true

    FriendGraphViewModel {
        id: graph
        services: host.services
    }

    NudgeToastRelay {
        id: relay
        nudges: graph.incomingNudges
        friends: graph.friends
        active: host.active && graph.signedIn
        onPresented: function(toast) {
            TravikHaptics.perform("levelChange")
            MascotSounds.play("welcomeChime")
            host.services.appState.postToast({
                message: toast.message,
                kind: toast.kind,
                mascotMood: toast.mascotMood,
                onTap: function() { host.services.appState.selectTab("friends") }
            })
        }
        onMarkSeenRequested: function(nudgeId) { graph.markNudgeSeen(nudgeId) }
    }
}
