// The screen of one tab. The screens themselves arrive with their own
// features; until then each tab shows a clearly marked empty state.
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: screen

    property string tab: "dashboard"
    signal pushRequested(var component)

    readonly property var titles: ({
        dashboard: "Decks", insights: "Insights", trbrain: "TrBrain",
        shop: "Shop", friends: "Friends", settings: "Settings"
    })
    readonly property var icons: ({
        dashboard: "rectangle.stack.fill", insights: "chart.dots.scatter", trbrain: "brain",
        shop: "bag.fill", friends: "person.2.fill", settings: "gear"
    })
    readonly property int errorCount: travikApp.logger.errorCount

    objectName: "tabScreen_" + tab

    EmptyStateView {
        anchors.fill: parent
        icon: screen.icons[screen.tab] || "tray"
        title: (screen.titles[screen.tab] || "") + " is not built yet"
        bodyText: "This screen arrives in a later version of Travik."
        style: "info"
        primaryCTA: screen.tab === "settings"
            ? { label: screen.errorCount > 0
                       ? "Debug Log  ·  " + screen.errorCount + (screen.errorCount === 1 ? " error" : " errors")
                       : "Debug Log",
                action: function() { screen.pushRequested(debugLog) } }
            : null
    }

    Component {
        id: debugLog
        DebugLogView {}
    }
}
