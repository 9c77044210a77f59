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
            { tag: "ScaleButton", props: { text: "x" } },
            { tag: "UnderlineTabBar", props: { width: 400, height: 40, accessibilityName: "Insights section",
                tabs: [{ title: "Overview", systemImage: "chart.bar", selectedSystemImage: "chart.bar.fill" },
                       { title: "<i>Plain</i>", systemImage: "brain", selectedSystemImage: "brain.head.profile" }] } },
            { tag: "IndeterminateBar", props: { width: 200 } },
            { tag: "StreamingDotsView", props: {} },
            { tag: "WorkingStatusLine", props: { width: 300, startedAt: new Date(Date.now() - 9000),
                tiers: [{ after: 0, text: "Reading", isWarning: false }, { after: 8, text: "Still going", isWarning: true }] } },
            { tag: "WorkingStepsView", props: { steps: ["One", "Two", "Three"], activeIndex: 1 } },
            { tag: "LiveFlame", props: { streak: 120, atRisk: true } },
            { tag: "StreakBadge", props: { streak: 12 } },
            { tag: "GemBadge", props: { gems: 42 } },
            { tag: "HealthIndicatorDot", props: { mastery: 0.5, hasSignal: true } },
            { tag: "RainbowGradientLine", props: { width: 200, mood: "sad" } },
            { tag: "FloatingActionButton", props: { systemImage: "plus" } },
            { tag: "TravikBarChart", props: { width: 300, chartHeight: 120,
                data: [{ id: "a", date: new Date(2026, 2, 5), count: 12 }, { id: "b", date: new Date(2026, 2, 7), count: 0 }] } },
            { tag: "TravikBarChart", props: { width: 300, data: [], dateRange: { from: new Date(2026, 0, 1), to: new Date(2026, 0, 30) } } },
            { tag: "TravikBarChart", props: { width: 300, data: [TravikCharts.dailyReviewStat("d", new Date(2026, 2, 5), 4, 2.5)] } },
            { tag: "RollingNumber", props: { value: 9 } },
            { tag: "LiveFlame", props: { tier: "ember", size: 30 } },
            { tag: "GradientFill", props: { width: 60, height: 30, radius: 15, colors: ["#8b7cf6", "#6366f1"] } },
            { tag: "LoopPlayerView", props: { width: 60, height: 30 } },
            { tag: "AnimatedLoopBackground", props: { width: 200, height: 120, preset: "mosaic" } },
            { tag: "BackgroundPreview", props: { width: 120, height: 72, preset: "aurora_live", showLiveBadge: true } },
            { tag: "RootBackgroundView", props: { width: 400, height: 300 } },
            { tag: "BackgroundImagePicker", props: { width: 600 } },
            { tag: "ToastHostView", props: { width: 400, toast: { id: "1", message: "<b>x</b>", kind: "warning" } } },
            { tag: "TravikDialog", props: { title: "Update", message: "New", isPresented: true,
                actions: [{ title: "Later", role: "cancel" }, { title: "Download", role: "primary" }] } },
            { tag: "TravikPrompt", props: { title: "Reset password", placeholder: "Email", isPresented: true,
                confirmTitle: "Send link", cancelTitle: "Not now" } },
            { tag: "PrimaryCtaButton", props: { text: "Continue" } },
            { tag: "ToolbarIconButton", props: { systemImage: "plus", text: "Add" } },
            { tag: "ToolbarIconButton", props: { systemImage: "trash", text: "Delete", enabled: false } },
            { tag: "SpeechBubble", props: { text: "<i>plain</i> words" } },
            { tag: "SpeechBubble", props: { text: "No tail", tail: "none", minWidth: -1, maxWidth: -1 } },
            { tag: "TutorHeader", props: { width: 500, title: "No weak cards", message: "All good.", mood: "proud" } },
            { tag: "TutorHeader", props: { width: 500, title: "Audit", message: "Three cards fail.", layout: "row" } },
            { tag: "TravikDonutChart", props: { centerLabel: "reviews",
                slices: [{ id: "a", label: "Good", value: 3, color: "#34d399" }, { id: "b", label: "Again", value: 1, color: "#ef4444" }] } },
            { tag: "TravikDonutChart", props: { slices: [] } },
            { tag: "YearHeatmap", props: { counts: [0, 1, 4, 16], showsMonthLabels: true } },
            { tag: "YearHeatmap", props: { counts: [] } },
            { tag: "TravikMediaImage", props: { width: 200, src: "file:///etc/hostname" } },
            { tag: "MascotSlot", props: { mood: "smug", size: 40 } },
            { tag: "PageEntrance", props: { width: 200, height: 200 } },
            { tag: "StaggerItem", props: { index: 3 } },
            { tag: "TiltOnHover", props: { width: 100, height: 100 } },
            { tag: "TapPulse", props: { width: 100, height: 100 } },
            { tag: "PatternBackground", props: { width: 100, height: 100, preset: "schematic" } },
        ]
    }

    function test_each_component_loads(data) {
        const component = data.tag === "PatternBackground"
            ? Qt.createQmlObject('import QtQuick; import Travik.UI; Component { PatternBackground {} }', testCase)
            : Qt.createComponent("qrc:/qt/qml/Travik/UI/" + data.tag + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        const item = createTemporaryObject(component, testCase, data.props)
        verify(item !== null, data.tag)
        waitForRendering(item)
    }

    function test_badges_roll_their_numbers() {
        const gems = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Travik/UI/GemBadge.qml"), testCase, { gems: 9 })
        gems.gems = 10
        compare(gems.Accessible.name, "Gems: 10")
        const streak = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Travik/UI/StreakBadge.qml"), testCase, { streak: 4 })
        compare(streak.igniteToken, 0)
        streak.streak = 5
        compare(streak.igniteToken, 1)
        streak.streak = 0
        compare(streak.igniteToken, 1)
        compare(streak.Accessible.name, "No streak yet")
        streak.streak = 30
        compare(streak.Accessible.name, "Streak: 30 days, Blaze tier")
        waitForRendering(streak)
    }

    function test_floating_action_button_announces_quick_add_and_clicks() {
        let ran = 0
        const button = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Travik/UI/FloatingActionButton.qml"),
                                             testCase, { systemImage: "sparkles" })
        button.clicked.connect(() => ran += 1)
        compare(button.Accessible.name, "Quick Add")
        mouseClick(button)
        compare(ran, 1)
    }

    function test_glass_panel_short_form_and_rating_colours() {
        const component = Qt.createComponent("qrc:/qt/qml/Travik/UI/GlassPanel.qml")
        compare(createTemporaryObject(component, testCase, { elevated: true }).tier, "heavy")
        compare(createTemporaryObject(component, testCase, {}).tier, "medium")
        compare(createTemporaryObject(component, testCase, { tier: "light" }).tier, "light")
        const again = TravikColor.ratingColor("again", 0.5)
        fuzzyCompare(again.r, 239 / 255, 0.002)
        fuzzyCompare(again.a, 0.5, 0.002)
    }

    function test_bar_chart_reads_out_days_and_reviews() {
        const component = Qt.createComponent("qrc:/qt/qml/Travik/UI/TravikBarChart.qml")
        const chart = createTemporaryObject(component, testCase, { width: 300,
            data: [TravikCharts.dailyReviewStat("a", new Date(2026, 2, 5), 12),
                   { id: "b", date: new Date(2026, 2, 7), count: 0 }] })
        compare(chart.Accessible.name, "Review activity chart, 2 days")
        compare(chart.Accessible.description, "12 total reviews")
        compare(chart.layout.dayCount, 3)
        // The plot is drawn in the chart, whatever its data.
        const plot = findChild(chart, "barPlot")
        verify(plot !== null && plot.parent === chart)
        compare(plot.width, 300)
    }
}
