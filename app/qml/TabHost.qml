// One tab's content: its root screen and the stack of screens pushed
// inside it, with a header holding the back control while a pushed screen
// shows. The tab is fixed for the life of the host: a tab change builds a
// new host, and the leaving one keeps showing its own screen until it is
// gone.
//
// A screen (a tab's root or a route) is built with its
// `required property AppServices services`; when it declares a
// `navigation` property the host sets it to itself, so the screen may call
// navigation.push("<route>", properties), navigation.back() and reach
// navigation.overlays. A screen's `title` names it in the header. A screen
// with `ownsClose: true` and a `requestClose()` closes itself (a dialog may
// ask first): the header shows no back control for it and Escape or
// Alt+Left go to its `requestClose()`. A screen
// with a `transitionOwnsEntrance` property (a PageEntrance's) gets true as
// the tab's root, which the tab's slide brings in, false when pushed.
// `leaving` turns true when a tab change replaced the host, before the
// next host is built: a screen saves then what it still holds.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

FocusScope {
    id: host

    required property string tab
    required property string tabTitle
    required property AppServices services
    required property var overlays
    property var screens: []
    readonly property Item currentScreen: screens.length > 0 ? screens[screens.length - 1] : null
    readonly property bool canGoBack: screens.length > 1
    readonly property bool screenOwnsClose: currentScreen !== null && currentScreen.ownsClose === true
    readonly property int depth: screens.length
    property bool leaving: false

    objectName: "tabHost_" + tab

    // Pushes the screen registered under `route`; returns it, or null when
    // no feature offers the route.
    function push(route, properties) {
        const url = services.catalog.routeUrl(route)
        if (url.toString() === "") {
            console.warn("TabHost: no screen is registered for the route " + route)
            return null
        }
        return pushUrl(url, properties)
    }

    function pushUrl(url, properties) {
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("TabHost: " + component.errorString())
            return null
        }
        return pushComponent(component, properties)
    }

    function pushComponent(component, properties) {
        const initial = Object.assign({ services: host.services }, properties || {})
        const screen = component.createObject(content, initial)
        if (!screen) {
            console.warn("TabHost: the screen could not be built: " + component.errorString())
            return null
        }
        screen.anchors.fill = content
        // The tab's own slide brings its root screen in; a pushed screen
        // plays its own entrance.
        if ("transitionOwnsEntrance" in screen) screen.transitionOwnsEntrance = screens.length === 0
        if (currentScreen) currentScreen.visible = false
        screens = screens.concat([screen])
        screen.focus = true
        // Only once it is on the stack: a screen may push at once when it
        // gets its navigation (a deck link that waited for the tab), and
        // what it pushes must land above it.
        if ("navigation" in screen) screen.navigation = host
        return screen
    }

    function back() {
        if (screens.length <= 1) return
        const remaining = screens.slice(0, screens.length - 1)
        const leaving = screens[screens.length - 1]
        screens = remaining
        currentScreen.visible = true
        currentScreen.focus = true
        leaving.destroy()
    }

    // Escape and Alt+Left: a screen that owns its closing is asked to close.
    function goBack() {
        if (screenOwnsClose) currentScreen.requestClose()
        else back()
    }

    function popToRoot() {
        while (screens.length > 1) back()
    }

    Component.onCompleted: {
        const url = services.catalog.tabScreenUrl(tab)
        if (url.toString() !== "") pushUrl(url, {})
        else pushComponent(placeholder, { tab: tab })
    }

    Item {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: host.canGoBack ? 44 : 0
        visible: host.canGoBack

        KeyboardButton {
            id: backButton
            objectName: "backButton"
            visible: !host.screenOwnsClose
            anchors.left: parent.left
            anchors.leftMargin: TravikSpacing.lg
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            padding: 6
            opacity: pressed ? 0.6 : (hovered ? 0.85 : 1.0)
            Accessible.name: "Back to " + host.tabTitle
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Back (Esc or Alt+←)"
            onClicked: host.back()
            contentItem: Row {
                spacing: TravikSpacing.xs
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.left"
                    size: 13
                    bold: true
                    color: TravikColor.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: host.tabTitle
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: TravikColor.accent
                }
            }
            background: Rectangle {
                radius: TravikRadius.sm
                color: backButton.visualFocus ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                border.width: backButton.visualFocus ? 1 : 0
                border.color: TravikColor.accent
            }
        }

        Text {
            objectName: "screenTitle"
            anchors.centerIn: parent
            text: host.currentScreen && host.currentScreen.title !== undefined ? host.currentScreen.title : ""
            textFormat: Text.PlainText
            font: TravikFont.title3Bold
            color: TravikColor.textPrimary
        }
    }

    Item {
        id: content
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Component {
        id: placeholder
        TabScreen {}
    }
}
