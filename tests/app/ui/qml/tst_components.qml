import QtQuick
import QtTest
import Travik.UI

// Every component of the design system loads and lays out without a warning.
TestCase {
    id: testCase
    name: "Components"
    width: 800
    height: 600
    visible: true
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    function test_each_component_loads_data() {
        return [
            { tag: "EmptyStateView", props: { icon: "exclamationmark.triangle.fill", title: "Something went wrong",
                                              bodyText: "<b>not bold</b>", style: "info", mascotMood: "worried" } },
            { tag: "GlassPanel", props: { tier: "heavy", width: 300, height: 200 } },
            { tag: "LiquidButton", props: { text: "Continue", variant: "primary" } },
            { tag: "LiquidIconButton", props: { systemImage: "plus" } },
            { tag: "GlassButton", props: { text: "Go" } },
            { tag: "SymbolIcon", props: { name: "flame.fill" } },
        ]
    }

    function test_each_component_loads(data) {
        const component = Qt.createComponent("qrc:/Travik/UI/" + data.tag + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        const item = createTemporaryObject(component, testCase, data.props)
        verify(item !== null, data.tag)
        wait(50)
    }
}
