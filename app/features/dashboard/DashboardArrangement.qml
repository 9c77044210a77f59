// Which arrangement the dashboard shows at its width, and where the deck
// column of the split arrangement stands. The view holds one and hands it
// to what lays out the deck column; the rest take the values they show.
//
//   width             the dashboard's width; before the first measurement
//                     (0) the split arrangement is assumed
//   split             from 1160 points wide: the deck column beside the
//                     overview, else one scrolling column
//   compact           the compact layout tier
//   deckColumnHidden  the learner hid the deck column (it outlives a
//                     narrower window)
import QtQuick
import Travik.UI

QtObject {
    id: arrangement

    property real width: 0
    readonly property bool split: width <= 0 || width >= 1160
    readonly property bool compact: TravikLayout.layoutTier === "compact"

    // The deck column grows with the window, from 300 points at the split's
    // threshold to its widest, 460, at 1440.
    readonly property real deckColumnWidth: Math.max(300, Math.min(460, width * 0.32))
    property bool deckColumnHidden: false
    // 1 while the deck column shows, 0 while it is hidden; it springs
    // between the two, at once with reduced motion.
    property real deckColumnShown: deckColumnHidden ? 0 : 1
    Behavior on deckColumnShown {
        enabled: !TravikAccessibility.reduceMotion
        MotionAnimation { token: "standardSpring" }
    }
    // The deck column's left edge: it slides out to the left as it hides.
    readonly property real deckColumnX: 10 - (1 - deckColumnShown) * (deckColumnWidth + 10)

    // Hides the deck column when it shows, shows it when hidden.
    function toggleDeckColumn() { deckColumnHidden = !deckColumnHidden }
}
