// The product tour: eleven pages with dots, Skip, Back and Next (Finish on
// the last), and the arrow keys. The last page speaks to the learner's plan.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

FocusScope {
    id: tour

    property string subjectLabel: ""
    property int cardsPerDay: -1
    property int deckCardCount: -1
    signal finished()
    signal skipped()

    property int index: 0
    property bool hasTriedDemo: false
    property bool isMovingForward: true
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property var pages: [
        { id: "welcome", eyebrow: "WELCOME", title: "This is Travik",
          body: "Travik shows you each card at the moment you're about to forget it \u2014 so what you learn actually stays learned.",
          bullets: ["Add or import cards once", "Review the handful that are due each day", "Travik handles what to show and when"],
          accent: TravikColor.accent, visual: welcomeVisual, visualHeight: 208 },
        { id: "demo", eyebrow: "TRY IT", title: "Here's the whole interaction",
          body: "Reveal the answer, then say how well you knew it. That's every review you'll ever do.",
          bullets: hasTriedDemo ? ["Nice \u2014 that's it. The real thing is exactly this."] : [],
          accent: TravikColor.success, visual: demoVisual, visualHeight: 0 },
        { id: "why", eyebrow: "WHY IT WORKS", title: "You forget on a curve",
          body: "Memory decays fast on its own. Each well-timed review flattens the curve, so the next gap can be longer than the last.",
          bullets: ["FSRS-6 predicts your personal forgetting point", "Reviews land just before it, not at random", "Fewer reviews for the same recall"],
          accent: TravikColor.success, visual: curveVisual, visualHeight: 208 },
        { id: "decks", eyebrow: "YOUR DECKS", title: "Open the app, clear what's due",
          body: "The dashboard is a to-do list that fills itself. Each deck shows what's waiting; the streak and heatmap show you keeping at it.",
          bullets: ["Due counts per deck, split by card state", "Streak, activity heatmap, and a workload forecast", "Start a session in one tap"],
          accent: TravikColor.infoBlue, visual: decksVisual, visualHeight: 208 },
        { id: "browser", eyebrow: "SEARCH", title: "Find and fix any card",
          body: "Search across every deck, filter by state, tag, or flag, then edit a card \u2014 or a hundred of them \u2014 at once.",
          bullets: ["Full-text search with stacking filters", "Bulk retag, reschedule, suspend, or delete", "Rich editor with cloze, images, code, and image occlusion"],
          accent: TravikColor.cyan, visual: browserVisual, visualHeight: 208 },
        { id: "trbrain", eyebrow: "TRBRAIN", title: "Let AI do the typing",
          body: "Drop in a PDF or your notes and TrBrain drafts cards from them. Nothing enters your deck until you approve it.",
          bullets: ["Generate cards from documents or a prompt", "Ask for an explanation on any card you missed", "Chat against your own uploaded material"],
          accent: TravikColor.violet, visual: trbrainVisual, visualHeight: 208 },
        { id: "stats", eyebrow: "STATS", title: "See what's actually sticking",
          body: "Retention, workload, and the cards that keep beating you \u2014 so study time goes where it's needed.",
          bullets: ["True retention and review history", "Weak spots ranked by how often you lapse", "A year-at-a-glance activity heatmap"],
          accent: TravikColor.warning, visual: statsVisual, visualHeight: 208 },
        { id: "gamification", eyebrow: "STAY IN IT", title: "Reviews with stakes",
          body: "Sessions have health: miss too many and it ends. Finish and you earn gems for the shop \u2014 plus a streak worth protecting.",
          bullets: ["Health bar, combos, and end-of-session summaries", "Gems, shop items, and streak freezes", "A mascot that reacts to how you're doing"],
          accent: TravikColor.blush, visual: gameVisual, visualHeight: 208 },
        { id: "friends", eyebrow: "FRIENDS", title: "Study alongside people",
          body: "Add friends to compare streaks and weekly reviews \u2014 and nudge each other when someone goes quiet.",
          bullets: ["Weekly leaderboard with friend stats", "Send a nudge when a streak is at risk", "Share a deck straight to a friend"],
          accent: TravikColor.success, visual: friendsVisual, visualHeight: 208 },
        { id: "everywhere", eyebrow: "EVERYWHERE", title: "Your deck follows you",
          body: "This desktop, with everything stored on-device first. Sync is optional; the app never stops working without it.",
          bullets: ["Fully offline \u2014 planes, subways, dead Wi-Fi", "Desktop widgets for what's due", "Import your existing Anki decks"],
          accent: TravikColor.accent, visual: everywhereVisual, visualHeight: 208 },
        { id: "plan", eyebrow: "YOU'RE SET", title: OnboardingTexts.planTitle(subjectLabel),
          body: OnboardingTexts.planBody(cardsPerDay, deckCardCount),
          bullets: ["Come back tomorrow \u2014 that's the whole method", "Change pacing any time in Settings"],
          accent: TravikColor.accent, visual: planVisual, visualHeight: 208 }
    ]
    readonly property bool onLastPage: index === pages.length - 1

    objectName: "tourView"
    Rectangle { anchors.fill: parent; color: TravikColor.backgroundIndigo }

    function advance() {
        if (!onLastPage) {
            isMovingForward = true
            index += 1
            TravikHaptics.perform("alignment")
        } else {
            finished()
        }
    }
    function goBack() {
        if (index === 0) return
        isMovingForward = false
        index -= 1
        TravikHaptics.perform("alignment")
    }

    // The arrow keys page while the tour is on screen. Return presses the
    // focused button, Next unless the learner moved the focus.
    Shortcut { sequence: "Right"; enabled: tour.visible; onActivated: tour.advance() }
    Shortcut { sequence: "Left"; enabled: tour.visible; onActivated: tour.goBack() }
    Keys.onReturnPressed: advance()
    Keys.onEnterPressed: advance()

    Component { id: welcomeVisual; TourWelcomeVisual {} }
    Component { id: demoVisual; TourDemoCard { onRated: tour.hasTriedDemo = true } }
    Component { id: curveVisual; TourForgettingCurveVisual {} }
    Component { id: decksVisual; TourDecksVisual {} }
    Component { id: browserVisual; TourBrowserVisual {} }
    Component { id: trbrainVisual; TourTrBrainVisual {} }
    Component { id: statsVisual; TourStatsVisual {} }
    Component { id: gameVisual; TourGamificationVisual {} }
    Component { id: friendsVisual; TourFriendsVisual {} }
    Component { id: everywhereVisual; TourEverywhereVisual {} }
    Component {
        id: planVisual
        TourPlanVisual { subjectLabel: tour.subjectLabel; cardsPerDay: tour.cardsPerDay; deckCardCount: tour.deckCardCount }
    }

    RowLayout {
        id: topBar
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            leftMargin: TravikSpacing.xl
            rightMargin: TravikSpacing.xl
            topMargin: TravikSpacing.xl
        }
        TourDotBar { total: tour.pages.length; currentIndex: tour.index }
        Item { Layout.fillWidth: true }
        KeyboardButton {
            id: skip
            objectName: "tourSkipButton"
            Accessible.role: Accessible.Button
            Accessible.name: "Skip"
            Accessible.description: "Skips the tour and goes straight to the app"
            contentItem: Text {
                text: "Skip"
                textFormat: Text.PlainText
                font.family: TravikFont.footnote.family
                font.pixelSize: TravikFont.footnote.pixelSize
                font.weight: Font.DemiBold
                color: skip.hovered ? TravikColor.textPrimary : TravikColor.textTertiary
            }
            onClicked: tour.skipped()
        }
    }

    Flickable {
        id: pageArea
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: bottomBar.top }
        contentWidth: width
        contentHeight: Math.max(height, pageHolder.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Item {
            id: pageHolder
            width: pageArea.width
            height: pageArea.contentHeight
            implicitHeight: pageLoader.item ? pageLoader.item.implicitHeight : 0
            Loader {
                id: pageLoader
                objectName: "tourPage_" + (tour.pages[tour.index] ? tour.pages[tour.index].id : "")
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: pageComponent
                // A new page view for every page, so its drawing starts over.
                property int shownIndex: tour.index
                onShownIndexChanged: {
                    sourceComponent = null
                    sourceComponent = pageComponent
                    if (tour.reduceMotion) return
                    slideIn.from = tour.isMovingForward ? 40 : -40
                    slideIn.restart()
                    fadeIn.restart()
                }
            }
        }
        NumberAnimation { id: slideIn; target: pageLoader; property: "x"; to: 0; duration: 420; easing.type: Easing.OutCubic }
        NumberAnimation { id: fadeIn; target: pageLoader; property: "opacity"; from: 0; to: 1; duration: 420; easing.type: Easing.OutCubic }
    }
    Component {
        id: pageComponent
        TourPageView { page: tour.pages[tour.index] }
    }

    Rectangle {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: barRow.implicitHeight + 32
        color: TravikColor.backgroundIndigo
        RowLayout {
            id: barRow
            anchors {
                left: parent.left
                right: parent.right
                verticalCenter: parent.verticalCenter
                leftMargin: TravikSpacing.xl
                rightMargin: TravikSpacing.xl
            }
            spacing: TravikSpacing.sm
            OnboardingButton {
                objectName: "tourBackButton"
                visible: tour.index >= 1
                text: "Back"
                variant: "outline"
                Accessible.name: "Previous page"
                onClicked: tour.goBack()
            }
            Item { Layout.fillWidth: true }
            OnboardingButton {
                id: nextButton
                objectName: "tourNextButton"
                focus: true
                Layout.minimumWidth: 96
                text: tour.onLastPage ? "Finish" : "Next"
                variant: "primary"
                Accessible.name: tour.onLastPage ? "Finish the tour" : "Next page"
                onClicked: tour.advance()
            }
        }
    }
}
