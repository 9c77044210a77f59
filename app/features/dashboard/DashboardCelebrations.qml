// The dashboard's celebrations: one full-window popup at a time through the
// overlay host (a milestone closes any other), asked for as the screen comes
// up and after each streak update, and the number of days the freeze banner
// shows. Draws nothing itself: the screen places the banner.
//
//   shown      the dashboard screen is shown (each showing starts a check)
//   viewModel  the screen's DashboardViewModel
//   services   the application's services (the mascot's facts)
//   overlays   the overlay host; null: nothing opens
import QtQuick
import Travik.UI
import Travik.Mascot
import Travik.Shell
import Travik.Features.Dashboard

Item {
    id: celebrations

    required property bool shown
    required property DashboardViewModel viewModel
    required property AppServices services
    property var overlays: null

    property bool checked: false
    // The mascot's facts (days since the last review) arrive with its refresh.
    property bool mascotRefreshed: false
    property var celebration: null
    property var pendingCelebration: null
    property int freezeBannerDays: 0

    // A celebration waits for the overlays before it (a prompt, another
    // celebration): one at a time. The first asked is the one that waits,
    // unless a milestone (`replaces`) takes its place.
    property var queuedCelebration: null
    function openCelebration(component, properties, replaces) {
        if (!overlays || celebration) return
        const alreadyWaiting = queuedCelebration !== null
        if (alreadyWaiting && !replaces) return
        queuedCelebration = { component: component, properties: properties }
        if (alreadyWaiting) return
        // Asked for here, so none opens once the screen is gone.
        overlays.whenFree(celebrations, function() {
            const next = celebrations.queuedCelebration
            celebrations.queuedCelebration = null
            if (!next || celebrations.celebration) return
            const popup = overlays.open(next.component, next.properties)
            if (!popup) return
            celebrations.celebration = popup
            popup.closed.connect(function() { if (celebrations.celebration === popup) celebrations.celebration = null })
        })
    }
    // Welcome back and perfect day come after 0.4 s, a level-up after 0.6 s.
    function openCelebrationLater(component, properties, delay) {
        pendingCelebration = { component: component, properties: properties }
        celebrationDelay.interval = TravikAccessibility.reduceMotion ? 0 : delay
        celebrationDelay.restart()
    }
    Timer {
        id: celebrationDelay
        onTriggered: {
            const next = celebrations.pendingCelebration
            celebrations.pendingCelebration = null
            if (next) celebrations.openCelebration(next.component, next.properties)
        }
    }

    // Run each time the screen comes up, once the first load and the
    // mascot's refresh have ended.
    function check() {
        const mascot = services.appState.mascot
        const found = viewModel.checkCelebrations(mascot ? mascot.daysSinceReview : 0,
                                                  celebration !== null && celebration.objectName === "milestoneOverlay")
        if (found.kind === "welcomeBack") openCelebrationLater(comebackPopup, { daysAway: found.days }, 400)
        else if (found.kind === "perfectDay") openCelebrationLater(perfectDayPopup, { cardsReviewed: found.cards }, 400)
        else if (found.kind === "levelUp") openCelebrationLater(levelUpPopup, { newLevel: found.level, bonusGems: found.bonusGems }, 600)
    }
    function checkOnce() {
        if (!viewModel.hasLoadedOnce || !mascotRefreshed || checked) return
        checked = true
        check()
    }

    function showStreakCelebration() {
        const result = viewModel.streakCelebration
        if (result.milestone === undefined) return
        if (result.milestone > 0) {
            pendingCelebration = null
            celebrationDelay.stop()
            if (celebration) overlays.close(celebration)
            openCelebration(milestonePopup, { milestone: result.milestone, bonusGems: result.bonusGems }, true)
        }
        if (result.freezeUsed) freezeBannerDays = Math.max(1, result.streak)
        viewModel.consumeStreakCelebration()
    }

    onShownChanged: if (shown && viewModel.hasLoadedOnce && mascotRefreshed) check()
    Connections {
        target: celebrations.services ? celebrations.services.appState.mascot : null
        function onRefreshed() {
            celebrations.mascotRefreshed = true
            celebrations.checkOnce()
        }
    }
    Connections {
        target: celebrations.viewModel
        function onStreakCelebrationChanged() { celebrations.showStreakCelebration() }
    }

    Component { id: comebackPopup; ComebackOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested(); onResumed: closeRequested() } }
    Component { id: perfectDayPopup; PerfectDayOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested() } }
    Component { id: levelUpPopup; LevelUpOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested() } }
    Component { id: milestonePopup; MilestoneCelebrationOverlay { signal closeRequested(); signal closed(); onDismissed: closeRequested() } }
}
