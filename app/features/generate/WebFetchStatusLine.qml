// The narration of a wait on the web: fetching, then slow, then a warning.
import Travik.UI

WorkingStatusLine {
    tiers: [
        { after: 0.4, text: "Fetching from the web", isWarning: false },
        { after: 5, text: "Still fetching — the site is slow to respond", isWarning: false },
        { after: 15, text: "Taking longer than usual. Check your connection.", isWarning: true }
    ]
}
