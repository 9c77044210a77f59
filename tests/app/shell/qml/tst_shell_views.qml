import QtQuick
import QtQuick.Window
import QtTest
import "qrc:/travik/shell"

TestCase {
    name: "ShellViews"
    when: windowShown

    Component {
        id: overlayHost
        OverlayHost {}
    }

    function test_every_view_builds() {
        const overlays = createTemporaryObject(overlayHost, this)
        const views = [
            { name: "AppNavigation", props: { app: travikApp, overlays: overlays } },
            { name: "LoadingScreen", props: {} },
            { name: "NavigationBar", props: { appState: travikApp.appState } },
            { name: "TabScreen", props: { services: travikApp.services, tab: "shop" } },
            { name: "LockScreenView", props: { lock: travikApp.lock } },
            { name: "OverlayHost", props: {} },
        ]
        for (const view of views) {
            const component = Qt.createComponent("qrc:/travik/shell/" + view.name + ".qml")
            compare(component.status, Component.Ready, view.name + ": " + component.errorString())
            const item = createTemporaryObject(component, this, Object.assign({ width: 1000, height: 700 }, view.props))
            verify(item !== null, view.name)
        }
    }

    // The placeholders that offer a way on show its button.
    function test_stand_ins_show_their_way_on() {
        const settings = createTemporaryObject(Qt.createComponent("qrc:/travik/shell/TabScreen.qml"), this,
                                               { width: 1000, height: 700, services: travikApp.services, tab: "settings" })
        verify(findChild(settings, "placeholder").showsButtons)
        verify(findChild(settings, "emptyStatePrimary").text.startsWith("Debug Log"))
    }

    function test_main_window_builds() {
        const component = Qt.createComponent("qrc:/travik/shell/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        const window = createTemporaryObject(component, this, { app: travikApp })
        verify(window !== null)
        window.close()
    }

    // The offscreen screen is 800 x 600: the window opens on all of it, not
    // at 1200 x 800 with its lower right part off the screen.
    function test_main_window_fits_its_screen() {
        const available = Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
        verify(available.width > 0 && available.width < 1200, "an offscreen screen smaller than the window's wish")
        const window = createTemporaryObject(Qt.createComponent("qrc:/travik/shell/Main.qml"), this, { app: travikApp })
        compare(Qt.size(window.width, window.height),
                Qt.size(Math.min(1200, available.width), Math.min(800, available.height)))
        verify(window.minimumWidth <= available.width && window.minimumHeight <= available.height)
        window.close()
    }

    function test_tab_buttons_select_their_tab() {
        const component = Qt.createComponent("qrc:/travik/shell/NavigationBar.qml")
        const bar = createTemporaryObject(component, this, { width: 1000, appState: travikApp.appState })
        const state = travikApp.appState
        state.selectTab("dashboard")
        const button = findChild(bar, "tabButton_shop")
        verify(button !== null)
        button.clicked()
        compare(state.selectedTab, "shop")
        // One pill for the strip: it ends on the chosen tab's frame.
        const pill = findChild(bar, "activeTabPill")
        compare(pill.target, button)
        tryVerify(function() { return Math.abs(pill.x - button.x) < 0.5 }, 3000)
        compare(pill.width, button.width)
        state.selectTab("dashboard")
        const decks = findChild(bar, "tabButton_dashboard")
        tryVerify(function() { return Math.abs(pill.x - decks.x) < 0.5 }, 3000)
    }

    function test_mascot_button_returns_to_decks() {
        const component = Qt.createComponent("qrc:/travik/shell/NavigationBar.qml")
        const bar = createTemporaryObject(component, this, { width: 1000, appState: travikApp.appState })
        const state = travikApp.appState
        state.selectTab("insights")
        const mascot = findChild(bar, "mascotButton")
        verify(mascot !== null)
        mascot.clicked()
        compare(state.selectedTab, "dashboard")
        compare(bar.mascotClickTrigger, 1)
    }

    function test_settings_tab_offers_the_debug_log() {
        const component = Qt.createComponent("qrc:/travik/shell/TabScreen.qml")
        const settings = createTemporaryObject(component, this, { width: 1000, height: 700, tab: "settings", services: travikApp.services })
        const shop = createTemporaryObject(component, this, { width: 1000, height: 700, tab: "shop", services: travikApp.services })
        verify(findChild(settings, "placeholder").primaryCTA !== null)
        compare(findChild(shop, "placeholder").primaryCTA, null)
    }

    function test_workspace_is_built_when_start_up_ends_and_kept() {
        const state = travikApp.appState
        state.isLoading = true
        const component = Qt.createComponent("qrc:/travik/shell/AppNavigation.qml")
        const overlays = createTemporaryObject(overlayHost, this)
        const shell = createTemporaryObject(component, this, { width: 1000, height: 700, app: travikApp, overlays: overlays })
        compare(shell.mode, "loading")
        compare(findChild(shell, "tabStrip"), null)
        state.isLoading = false
        compare(shell.mode, "workspace")
        verify(findChild(shell, "tabStrip") !== null)
        state.error = "Database failed to open: disk I/O error"
        compare(shell.mode, "error")
        verify(findChild(shell, "tabStrip") !== null)
        state.error = ""
    }
}
