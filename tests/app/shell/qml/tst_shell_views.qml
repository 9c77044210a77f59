import QtQuick
import QtTest

TestCase {
    name: "ShellViews"
    when: windowShown

    function test_every_view_builds() {
        const views = ["AppNavigation", "LoadingScreen", "Workspace", "NavigationBar", "TabScreen",
                       "DebugLogView", "OnboardingStandIn", "MascotView", "LockScreenView"]
        for (const view of views) {
            const component = Qt.createComponent("qrc:/travik/shell/" + view + ".qml")
            compare(component.status, Component.Ready, view + ": " + component.errorString())
            const item = createTemporaryObject(component, this, { width: 1000, height: 700 })
            verify(item !== null, view)
        }
    }

    function test_main_window_builds() {
        const component = Qt.createComponent("qrc:/travik/shell/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        const window = createTemporaryObject(component, this)
        verify(window !== null)
        window.close()
    }

    function test_tab_buttons_select_their_tab() {
        const component = Qt.createComponent("qrc:/travik/shell/NavigationBar.qml")
        const bar = createTemporaryObject(component, this, { width: 1000 })
        const state = travikApp.appState
        state.selectTab("dashboard")
        const button = findChild(bar, "tabButton_shop")
        verify(button !== null)
        button.clicked()
        compare(state.selectedTab, "shop")
        state.selectTab("dashboard")
    }

    function test_mascot_button_returns_to_decks() {
        const component = Qt.createComponent("qrc:/travik/shell/NavigationBar.qml")
        const bar = createTemporaryObject(component, this, { width: 1000 })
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
        const settings = createTemporaryObject(component, this, { width: 1000, height: 700, tab: "settings" })
        const shop = createTemporaryObject(component, this, { width: 1000, height: 700, tab: "shop" })
        verify(settings.children[0].primaryCTA !== null)
        compare(shop.children[0].primaryCTA, null)
    }

    function test_workspace_is_built_when_start_up_ends_and_kept() {
        const state = travikApp.appState
        state.isLoading = true
        const component = Qt.createComponent("qrc:/travik/shell/AppNavigation.qml")
        const shell = createTemporaryObject(component, this, { width: 1000, height: 700 })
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
