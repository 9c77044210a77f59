// The "onboarding" route: the first run over the shared starter-deck
// install. `finished` tells the window that the first run is over.
import QtQuick
import Travik.Shell
import Travik.Features.Sharing
import Travik.Features.Onboarding

OnboardingFlowView {
    id: screen

    required property AppServices services
    signal finished()

    subjects: starter.subjects
    viewModel: OnboardingViewModel {
        services: screen.services
        starterService: starter
        onFinished: screen.finished()
    }

    StarterDeckService {
        id: starter
        services: screen.services
        onInstalled: if (screen.services && screen.services.events) screen.services.events.post("travik.deckImported")
    }
}
