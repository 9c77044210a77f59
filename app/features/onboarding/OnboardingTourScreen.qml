// The "tour" route: the tour again, after the first run, labelled with the
// stored subject. `finished` reports that it was finished or skipped.
import QtQuick
import Travik.Shell
import Travik.Features.Onboarding

OnboardingTourView {
    id: screen

    required property AppServices services
    signal closed()

    subjectLabel: OnboardingTexts.storedSubjectLabel(screen.services)
    cardsPerDay: -1
    deckCardCount: -1
    onFinished: closed()
    onSkipped: closed()
}
