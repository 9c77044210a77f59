// The root screen of a tab that no feature has claimed yet: a clearly
// marked empty state. The Settings tab keeps its way to the Debug Log.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

Item {
    id: screen

    required property AppServices services
    required property string tab
    property var navigation: null

    readonly property var titles: ({
        dashboard: "Decks", insights: "Insights", trbrain: "TrBrain",
        shop: "Shop", friends: "Friends", settings: "Settings"
    })
    readonly property var icons: ({
        dashboard: "rectangle.stack.fill", insights: "chart.dots.scatter", trbrain: "brain",
        shop: "bag.fill", friends: "person.2.fill", settings: "gear"
    })
    readonly property string title: titles[tab] || ""
    readonly property int errorCount: services.logger.errorCount

    objectName: "tabScreen_" + tab

    EmptyStateView {
        id: placeholder
        objectName: "placeholder"
        anchors.fill: parent
        icon: screen.icons[screen.tab] || "tray"
        title: screen.title + " is not built yet"
        bodyText: "This screen arrives in a later version of Travik."
        // A note, except where it offers the way to the Debug Log.
        style: screen.tab === "settings" ? "compact" : "info"
        primaryCTA: screen.tab === "settings"
            ? { label: screen.errorCount > 0
                       ? "Debug Log  ·  " + screen.errorCount + (screen.errorCount === 1 ? " error" : " errors")
                       : "Debug Log",
                action: function() { if (screen.navigation) screen.navigation.push("debugLog") } }
            : null
    }
}
