// The "review" route: studies one deck's due cards. Pushed with
// { deckId, lifeDrainMode (optional) }. While it is shown the application knows
// a session is under way; when it goes it tells the application that the
// session ended, with the day's streak as the session's close reported it.
import QtQuick
import Travik.Shell
import Travik.Features.Review

ReviewSessionView {
    id: screen

    required property AppServices services
    property string deckId: ""
    property bool lifeDrainMode: false

    editorServices: services
    // Closing goes through the session's own close ("End session?").
    readonly property bool ownsClose: true
    viewModel: ReviewSessionViewModel {
        services: screen.services
        deckId: screen.deckId
        lifeDrainMode: screen.lifeDrainMode
    }

    // Speech asked for where nothing can speak: the reason, in words.
    Connections {
        target: screen.viewModel.card
        function onSpeechUnavailable(reason) { screen.services.appState.showToast(reason, "warning") }
    }

    Component.onCompleted: {
        services.appState.isReviewSessionActive = true
        viewModel.loadSession()
        forceActiveFocus()
    }
    Component.onDestruction: {
        viewModel.leave()
        services.appState.isReviewSessionActive = false
        const info = { deckId: screen.deckId, reviewedCount: viewModel.summary.reviewedCount }
        info[services.events.streakResultKey] = viewModel.summary.streakResult
        services.events.post("travik.reviewSessionCompleted", info)
    }
}
