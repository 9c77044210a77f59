// The screen of one tab. The screens themselves arrive with their own
// features; until then each tab shows a clearly marked empty state.
import QtQuick
import QtQuick.Controls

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

    objectName: "tabScreen_" + tab

    EmptyState {
        anchors.fill: parent
        icon: screen.icons[screen.tab] || ""
        title: (screen.titles[screen.tab] || "") + " is not built yet"
        bodyText: "This screen arrives in a later version of Travik."
        styleName: "info"
    }

    Button {
        visible: screen.tab === "settings"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        text: travikApp.logger.errorCount > 0
              ? "Debug Log  ·  " + travikApp.logger.errorCount + (travikApp.logger.errorCount === 1 ? " error" : " errors")
              : "Debug Log"
        onClicked: screen.pushRequested(debugLog)
    }

    Component {
        id: debugLog
        DebugLogView {}
    }
}
