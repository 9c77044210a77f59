// The first run: one screen per step of the view model. The age question,
// sign-in and the download fade in; the other steps slide in from the
// trailing edge as they fade in (at once with reduce motion). Every way out
// ends in viewModel.finish().
import QtQuick
import Travik.UI
import Travik.Features.Onboarding
import Travik.Features.Account

Rectangle {
    id: flow

    required property OnboardingViewModel viewModel
    required property var subjects
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    objectName: "onboardingFlow"
    color: TravikColor.backgroundIndigo

    readonly property var screens: [ageGate, blocked, auth, subject, intent, download, tour, rating, reminders]
    // By step: whether its screen slides in (the block screen, subject,
    // goal, tour, rating and reminders).
    readonly property var slides: [false, true, false, true, true, false, true, true, true]

    Loader {
        id: current
        anchors.fill: parent
        focus: true
        sourceComponent: flow.screens[flow.viewModel.step]
        onLoaded: {
            item.focus = true
            if (flow.reduceMotion) return
            item.opacity = 0
            slideIn.from = flow.slides[flow.viewModel.step] ? flow.width : 0
            item.x = slideIn.from
            entrance.restart()
        }
    }
    ParallelAnimation {
        id: entrance
        NumberAnimation {
            target: current.item
            property: "opacity"
            to: 1
            duration: 420
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            id: slideIn
            target: current.item
            property: "x"
            to: 0
            duration: TravikMotion.duration("entranceCurve")
            easing.type: Easing.OutCubic
        }
    }

    Component { id: ageGate; OnboardingAgeGateView { viewModel: flow.viewModel } }
    Component { id: blocked; OnboardingCoppaBlockedView { viewModel: flow.viewModel } }
    Component {
        id: auth
        Loader {
            // The account's own step where the application has accounts;
            // the stand-in otherwise (a flow built alone in a test).
            readonly property var account: flow.viewModel.services ? flow.viewModel.services.account : null
            sourceComponent: account ? signInStep : standIn
            Component {
                id: signInStep
                OnboardingSignInStep {
                    viewModel: flow.viewModel.services.account
                    onExplore: flow.viewModel.exploreWithoutAccount()
                    onSignedIn: flow.viewModel.exploreWithoutAccount()
                    onSetupLater: flow.viewModel.finish()
                }
            }
            Component {
                id: standIn
                OnboardingAuthStandIn { viewModel: flow.viewModel; onSetupLater: flow.viewModel.finish() }
            }
        }
    }
    Component {
        id: subject
        OnboardingSubjectView {
            viewModel: flow.viewModel
            subjects: flow.subjects
            onSetupLater: flow.viewModel.finish()
        }
    }
    Component {
        id: intent
        OnboardingIntentView { viewModel: flow.viewModel; onSetupLater: flow.viewModel.finish() }
    }
    Component {
        id: download
        OnboardingDownloadView {
            viewModel: flow.viewModel
            onContinueToTour: flow.viewModel.continueToTour()
            onFinish: flow.viewModel.finish()
        }
    }
    Component {
        id: tour
        OnboardingTourView {
            subjectLabel: flow.viewModel.subjectLabel
            cardsPerDay: flow.viewModel.tourCardsPerDay()
            deckCardCount: flow.viewModel.deckCardCount
            onFinished: flow.viewModel.completeTour()
            onSkipped: flow.viewModel.skipTour()
        }
    }
    Component {
        id: rating
        OnboardingRatingView { viewModel: flow.viewModel; feedbackUrl: flow.viewModel.feedbackUrl }
    }
    Component { id: reminders; OnboardingRemindersView { viewModel: flow.viewModel } }
}
