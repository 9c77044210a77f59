import QtQuick
import QtTest

TestCase {
    name: "ShellViews"
    when: windowShown

    function test_every_view_builds() {
        const views = ["AppNavigation", "LoadingScreen", "Workspace", "NavigationBar", "TabScreen",
                       "EmptyState", "DebugLogView", "ToastHost", "OnboardingStandIn", "RootBackground"]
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
}
