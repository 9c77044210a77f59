// "How's it looking so far?": five stars. Four or five thank the learner
// and open Travik's page in the desktop's software centre where one handles
// it (the words say what happened); one to three offer feedback by mail
// when Travik has a support address.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Onboarding

OnboardingStepFrame {
    id: rating

    required property OnboardingViewModel viewModel
    // "mailto:..." or "" (no support address: no feedback button).
    property string feedbackUrl: ""
    property int selectedStars: 0
    property bool didRespond: false
    readonly property bool high: selectedStars >= 4
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    objectName: "ratingStep"
    footerBottomPadding: TravikSpacing.lg

    function tap(stars) {
        selectedStars = stars
        didRespond = true
        TravikHaptics.perform("levelChange")
        viewModel.rate(stars)
        if (stars >= 4) MascotSounds.play("achievementUnlock")
    }
    function leave() { viewModel.finishRating(selectedStars) }

    MascotSlot {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: TravikSpacing.xxl
        mood: rating.didRespond && rating.high ? "celebrating" : "hopeful"
        size: 132
        Accessible.ignored: true
    }
    StepHeading {
        topPadding: 0
        symbol: ""
        title: !rating.didRespond ? "How's it looking so far?" : rating.high ? "Thank you \u2014 that helps a lot" : "Tell us what's missing"
        subtitle: !rating.didRespond ? "Travik is built by a very small team. A quick rating is the single biggest thing you can do for it."
                  : rating.high ? (rating.viewModel.storePageOpened
                                   ? "Your software centre is showing Travik's page: a rating there is what gets Travik in front of other people."
                                   : "A word to a friend who studies is what gets Travik in front of other people.")
                  // A note is promised only where there is an address to send it to.
                  : rating.feedbackUrl !== "" ? "We'd rather fix it than get the star. Send a note and it lands with the person who builds this."
                  : "We'd rather fix it than get the star."
    }
    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: TravikSpacing.sm
        Accessible.role: Accessible.Grouping
        Accessible.name: "Rate Travik"
        Repeater {
            model: 5
            // Keyboard buttons: each star is a Tab stop with the focus ring.
            delegate: KeyboardButton {
                id: star
                required property int index
                readonly property int stars: index + 1
                objectName: "ratingStar_" + stars
                implicitWidth: 40
                implicitHeight: 40
                focusRingRadius: 20
                scale: stars === rating.selectedStars ? 1.12 : 1
                Behavior on scale { enabled: !rating.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.OutBack } }
                Accessible.role: Accessible.Button
                Accessible.name: OnboardingTexts.starLabel(stars)
                contentItem: OnboardingSymbol {
                    name: star.stars <= rating.selectedStars ? "star.fill" : "star"
                    size: 34
                    color: star.stars <= rating.selectedStars ? TravikColor.gold : TravikColor.textMuted
                }
                onClicked: rating.tap(stars)
            }
        }
    }
    OnboardingButton {
        objectName: "sendFeedbackButton"
        visible: rating.didRespond && !rating.high && rating.feedbackUrl !== ""
        Layout.alignment: Qt.AlignHCenter
        text: "Send feedback"
        systemImage: "envelope.fill"
        variant: "outline"
        onClicked: {
            rating.viewModel.feedbackOpened()
            Qt.openUrlExternally(rating.feedbackUrl)
        }
    }

    footer: [
        OnboardingButton {
            objectName: "ratingStartStudyingButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Start studying"
            variant: "primary"
            onClicked: rating.leave()
        },
        PlainFooterButton {
            objectName: "ratingMaybeLaterButton"
            visible: !rating.didRespond
            text: "Maybe later"
            onClicked: rating.leave()
        }
    ]
}
