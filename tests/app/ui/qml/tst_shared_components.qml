import QtQuick
import QtTest
import Travik.UI

// The behaviour of the shared components screens build on: dialogs and the
// prompt, toasts, the empty state, the button styles, the bubble, the
// charts and the media image.
TestCase {
    id: testCase
    name: "SharedComponents"
    width: 800
    height: 600
    visible: true
    when: windowShown

    SignalSpy { id: haptics; target: TravikHaptics; signalName: "performed" }

    function make(name, props) {
        const component = Qt.createComponent("qrc:/qt/qml/Travik/UI/" + name + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        const item = createTemporaryObject(component, testCase, props || {})
        verify(item, name)
        return item
    }
    function init() { haptics.clear() }
    function cleanup() {
        TravikAccessibility.reduceMotion = false
        TravikLayout.compactSizeClass = false
    }

    // Dialogs -------------------------------------------------------------

    function test_dialog_button_runs_its_action_then_closes() {
        const log = []
        const dialog = make("TravikDialog", { title: "Delete this card?", isPresented: true,
            actions: [{ title: "Delete", role: "destructive", action: () => log.push("delete:" + dialogOpen()) },
                      { title: "Keep", role: "cancel", action: () => log.push("keep") }] })
        function dialogOpen() { return dialog.isPresented }
        waitForRendering(dialog)
        const button = findChild(dialog.card, "dialogAction_Delete")
        verify(button)
        mouseClick(button)
        // The action ran while the dialog was still open, then it closed.
        compare(log, ["delete:true"])
        compare(dialog.isPresented, false)
    }

    function test_dismissal_without_a_choice_runs_only_the_first_cancel_data() {
        return [
            { tag: "backdrop, two cancels", how: "backdrop", roles: ["cancel", "primary", "cancel"], ran: ["0"] },
            { tag: "escape, two cancels", how: "escape", roles: ["primary", "cancel", "cancel"], ran: ["1"] },
            { tag: "backdrop, no cancel", how: "backdrop", roles: ["primary", "destructive"], ran: [] },
            { tag: "escape, no actions", how: "escape", roles: [], ran: [] },
        ]
    }
    function test_dismissal_without_a_choice_runs_only_the_first_cancel(data) {
        const ran = []
        const actions = data.roles.map((role, i) => ({ title: "B" + i, role: role, action: () => ran.push(String(i)) }))
        const dialog = make("TravikDialog", { title: "Sign out of Travik?", isPresented: true, actions: actions })
        waitForRendering(dialog)
        if (data.how === "backdrop") mouseClick(dialog, 5, 5)
        else keyClick(Qt.Key_Escape)
        compare(ran, data.ran)
        compare(dialog.isPresented, false)
    }

    function test_dialog_reads_title_and_message_and_hides_an_empty_message() {
        const withMessage = make("TravikDialog", { title: "Remove this friend?", message: "They stay in your history.",
                                                   isPresented: true })
        compare(findChild(withMessage.card, "dialogCard").Accessible.name,
                "Remove this friend?. They stay in your history.")
        verify(findChild(withMessage.card, "dialogMessage").visible)
        const bare = make("TravikDialog", { title: "Reset all settings to defaults?", message: "", isPresented: true })
        compare(findChild(bare.card, "dialogCard").Accessible.name, "Reset all settings to defaults?")
        verify(!findChild(bare.card, "dialogMessage").visible)
    }

    function test_dialog_with_reduce_motion_opens_at_full_size() {
        TravikAccessibility.reduceMotion = true
        const dialog = make("TravikDialog", { title: "x", isPresented: true })
        compare(findChild(dialog.card, "dialogCard").scale, 1)
    }

    // Prompt --------------------------------------------------------------

    function openPrompt(props) {
        const prompt = make("TravikPrompt", Object.assign({ title: "Reset password", placeholder: "Email",
            message: "We'll email a link to set a new password.", confirmTitle: "Send link", cancelTitle: "Not now" },
            props || {}))
        const confirmed = createTemporaryObject(spyComponent, testCase, { target: prompt, signalName: "confirmed" })
        prompt.isPresented = true
        waitForRendering(prompt)
        tryVerify(() => prompt.field && prompt.field.activeFocus)
        return { prompt: prompt, confirmed: confirmed }
    }
    Component { id: spyComponent; SignalSpy {} }

    function test_prompt_takes_typing_at_once_and_confirms_on_return() {
        const p = openPrompt()
        keyClick("a"); keyClick("@"); keyClick("b")
        compare(p.prompt.text, "a@b")
        keyClick(Qt.Key_Return)
        compare(p.confirmed.count, 1)
        compare(p.prompt.isPresented, false)
        compare(p.prompt.text, "a@b")
    }

    function test_prompt_confirm_button_confirms_an_empty_text() {
        const p = openPrompt()
        mouseClick(findChild(p.prompt.card, "dialogAction_Send link"))
        compare(p.confirmed.count, 1)
        compare(p.prompt.isPresented, false)
    }

    function test_prompt_cancel_ways_leave_the_text_data() {
        return [{ tag: "escape" }, { tag: "backdrop" }, { tag: "button" }]
    }
    function test_prompt_cancel_ways_leave_the_text(data) {
        const p = openPrompt({ text: "kept@example.org" })
        if (data.tag === "escape") keyClick(Qt.Key_Escape)
        else if (data.tag === "backdrop") mouseClick(p.prompt, 5, 5)
        else mouseClick(findChild(p.prompt.card, "dialogAction_Not now"))
        compare(p.confirmed.count, 0)
        compare(p.prompt.isPresented, false)
        compare(p.prompt.text, "kept@example.org")
    }

    function test_prompt_with_reduce_motion_still_takes_typing() {
        TravikAccessibility.reduceMotion = true
        const p = openPrompt()
        keyClick("z")
        compare(p.prompt.text, "z")
    }

    // Toasts --------------------------------------------------------------

    function test_toast_kind_gives_the_default_mood_data() {
        return [
            { tag: "info", kind: "info", mood: "happy" },
            { tag: "celebration", kind: "celebration", mood: "celebrating" },
            { tag: "warning", kind: "warning", mood: "worried" },
            { tag: "streakLost", kind: "streakLost", mood: "encouraging" },
            { tag: "own mood", kind: "celebration", mascotMood: "euphoric", mood: "euphoric" },
        ]
    }
    function test_toast_kind_gives_the_default_mood(data) {
        const toast = { id: "t-" + data.tag, message: "Deck imported", kind: data.kind }
        if (data.mascotMood) toast.mascotMood = data.mascotMood
        const host = make("ToastHostView", { width: 800, height: 600, toast: toast })
        compare(findChild(host.card, "toastMascot").mood, data.mood)
    }

    function test_plain_toast_lets_clicks_through_and_a_tappable_one_is_a_button() {
        let beneath = 0
        const area = createTemporaryQmlObject("import QtQuick; MouseArea { anchors.fill: parent }", testCase)
        area.clicked.connect(() => beneath += 1)
        const host = make("ToastHostView", { width: 800, height: 600,
                                             toast: { id: "a", message: "Saved", kind: "info" } })
        waitForRendering(host)
        const card = host.card
        verify(!findChild(card, "toastChevron").visible)
        mouseClick(card)
        compare(beneath, 1)

        let tapped = 0
        host.toast = { id: "b", message: "@mara waved", kind: "celebration", onTap: () => tapped += 1 }
        const tappable = host.card
        verify(tappable !== card)
        verify(findChild(tappable, "toastChevron").visible)
        compare(tappable.Accessible.description, "Opens Friends")
        tryVerify(() => tappable.x === host.width - tappable.width - 20)
        mouseClick(tappable)
        compare(tapped, 1)
        compare(haptics.count, 1)
        compare(haptics.signalArguments[0][0], "alignment")
        compare(beneath, 1)
    }

    function test_same_toast_id_changes_text_in_place() {
        const host = make("ToastHostView", { width: 800, height: 600, toast: { id: "same", message: "One", kind: "info" } })
        const card = host.card
        host.toast = { id: "same", message: "Two", kind: "info" }
        verify(host.card === card)
        compare(findChild(card, "toastMessage").text, "Two")
        // The same message again as a new toast is a new card.
        host.toast = { id: "other", message: "Two", kind: "info" }
        verify(host.card !== card)
    }

    function test_toast_sits_80_below_the_top_20_from_the_edge_and_wraps_within_340() {
        const host = make("ToastHostView", { width: 800, height: 600,
            toast: { id: "long", kind: "warning", message: "Couldn't open that file. ".repeat(8) } })
        const card = host.card
        tryVerify(() => card.x === 800 - card.width - 20)
        compare(card.y, 80)
        verify(card.width <= 340, card.width)
        verify(findChild(card, "toastMessage").lineCount > 1)
    }

    // Empty state ---------------------------------------------------------

    function test_empty_state_buttons_by_style_and_tier_data() {
        const both = { primary: { label: "Import", action: () => {} }, secondary: { label: "Browse", action: () => {} } }
        return [
            { tag: "standard side by side", style: "standard", ctas: both, shown: true, columns: 2 },
            { tag: "compact stacked", style: "compact", ctas: both, shown: true, columns: 1 },
            { tag: "standard in a compact window", style: "standard", ctas: both, shown: true, columns: 1, compactWindow: true },
            { tag: "info never", style: "info", ctas: both, shown: false },
            { tag: "secondary alone", style: "standard", ctas: { secondary: both.secondary }, shown: true, columns: 2,
              onlySecondary: true },
        ]
    }
    function test_empty_state_buttons_by_style_and_tier(data) {
        TravikLayout.compactSizeClass = !!data.compactWindow
        const view = make("EmptyStateView", { width: 800, height: 600, title: "No decks", bodyText: "Import one.",
            style: data.style, primaryCTA: data.ctas.primary || null, secondaryCTA: data.ctas.secondary || null })
        const buttons = findChild(view, "emptyStateButtons")
        compare(buttons.parent.visible, data.shown)
        if (!data.shown) return
        compare(buttons.columns, data.columns)
        compare(findChild(view, "emptyStatePrimary").visible, !data.onlySecondary)
        compare(findChild(view, "emptyStateSecondary").variant, "outline")
    }

    function test_empty_state_action_plays_alignment_then_runs() {
        TravikAccessibility.reduceMotion = true  // everything in place at once
        let ran = 0
        const view = make("EmptyStateView", { width: 800, height: 600, title: "No decks", bodyText: "Import one.",
            primaryCTA: { label: "Import", action: () => ran += 1 } })
        waitForRendering(view)
        const button = findChild(view, "emptyStatePrimary")
        mouseClick(button)
        compare(ran, 1)
        compare(haptics.signalArguments[haptics.count - 1][0], "alignment")
    }

    function test_empty_state_mascot_replaces_icon_and_card_stays_within_480() {
        const view = make("EmptyStateView", { width: 1400, height: 600, icon: "tray", mascotMood: "worried",
                                              title: "Something went wrong", bodyText: "x", style: "info" })
        verify(findChild(view, "emptyStateMascot").visible)
        verify(!findChild(view, "emptyStateIcon").visible)
        compare(findChild(view, "emptyStateMascot").size, 88)
        // The content column is never wider than 480; padding 24 for info.
        compare(findChild(view, "emptyStateCard").width, 480 + 2 * 24)
        compare(view.Accessible.name, "Something went wrong. x")
    }

    function test_empty_state_with_reduce_motion_never_shrinks_the_visual() {
        TravikAccessibility.reduceMotion = true
        const view = make("EmptyStateView", { width: 600, height: 400, title: "t", bodyText: "b" })
        compare(findChild(view, "emptyStateVisual").scale, 1)
    }

    // Button styles -------------------------------------------------------

    function test_cta_press_plays_one_haptic_by_strength_data() {
        return [
            { tag: "light", style: "light", pattern: "alignment" },
            { tag: "medium", style: "medium", pattern: "levelChange" },
            { tag: "heavy", style: "heavy", pattern: "generic" },
            { tag: "rigid", style: "rigid", pattern: "generic" },
        ]
    }
    function test_cta_press_plays_one_haptic_by_strength(data) {
        TravikAccessibility.reduceMotion = true  // scale jumps, so it can be read
        const button = make("PrimaryCtaButton", { text: "Continue", hapticStyle: data.style, pressedScale: 0.9 })
        mousePress(button)
        compare(button.scale, 0.9)
        compare(haptics.count, 1)
        compare(haptics.signalArguments[0][0], data.pattern)
        mouseRelease(button)
        compare(button.scale, 1)
        compare(haptics.count, 1)
    }

    function test_disabled_cta_neither_shrinks_nor_plays() {
        const button = make("PrimaryCtaButton", { text: "Continue", enabled: false })
        mousePress(button)
        compare(button.scale, 1)
        compare(haptics.count, 0)
        mouseRelease(button)
    }

    function test_toolbar_button_press_disable_and_whole_rectangle() {
        TravikAccessibility.reduceMotion = true
        let clicks = 0
        const button = make("ToolbarIconButton", { systemImage: "plus", text: "Add", width: 60, height: 60 })
        button.clicked.connect(() => clicks += 1)
        mousePress(button, 2, 2)  // a transparent corner of the label
        compare(button.scale, 0.94)
        compare(button.opacity, 0.7)
        mouseRelease(button, 2, 2)
        compare(clicks, 1)
        compare(haptics.count, 0)
        button.enabled = false
        compare(button.greyscale, 0.6)
        compare(button.opacity, 1)
        compare(button.scale, 1)
    }

    // Bubble and header ----------------------------------------------------

    function test_bubble_width_limits_lines_and_tail() {
        const narrow = make("SpeechBubble", { text: "Hi" })
        compare(narrow.implicitWidth, 140)
        const wide = make("SpeechBubble", { text: "This line is long enough to wrap. ".repeat(12) })
        compare(wide.implicitWidth, 280)
        const text = findChild(wide, "bubbleText")
        compare(text.width, 248)
        verify(text.lineCount <= 4, text.lineCount)
        verify(text.truncated)
        const tailless = make("SpeechBubble", { text: "Hi", tail: "none" })
        compare(tailless.implicitHeight, tailless.bubbleHeight)
        compare(narrow.implicitHeight, narrow.bubbleHeight + 7)
        const trailing = make("SpeechBubble", { text: "Hi", tail: "bottomTrailing" })
        compare(findChild(trailing, "bubbleTail").x, 140 - 20 - 14)
        const unlimited = make("SpeechBubble", { text: "Hi", minWidth: -1 })
        verify(unlimited.implicitWidth < 140)
    }

    Component { id: accessoryComponent; Rectangle { objectName: "accessory"; implicitWidth: 40; implicitHeight: 20 } }

    function test_tutor_header_shows_the_accessory_only_in_a_row() {
        const hero = make("TutorHeader", { width: 600, title: "No weak cards", message: "Nothing is failing.",
                                           accessory: accessoryComponent })
        verify(!findChild(hero, "tutorAccessory").active)
        compare(findChild(hero, "tutorHero").Accessible.name, "No weak cards. Nothing is failing.")
        verify(findChild(hero, "tutorHeroMessage").width <= 420)
        const row = make("TutorHeader", { width: 600, title: "Audit", message: "Three cards fail.", layout: "row",
                                          accessory: accessoryComponent })
        const accessory = findChild(row, "tutorAccessory")
        verify(accessory.active)
        compare(accessory.x + accessory.width, 600)
    }

    // Charts ---------------------------------------------------------------

    function test_donut_centre_data() {
        return [
            { tag: "fraction dropped", values: [30, 7.9], figure: "37", caption: "REVIEWS" },
            { tag: "no slices", values: [], figure: "", caption: "NO DATA YET" },
            { tag: "all zero", values: [0, 0], figure: "", caption: "NO DATA YET" },
        ]
    }
    function test_donut_centre(data) {
        const chart = make("TravikDonutChart", { centerLabel: "reviews",
            slices: data.values.map((v, i) => ({ id: String(i), label: "L" + i, value: v, color: "#34d399" })) })
        compare(chart.figureText, data.figure)
        compare(chart.captionText, data.caption)
        compare(findChild(chart, "donutFigure").visible, data.figure !== "")
    }

    function test_heatmap_shades_and_keeps_its_full_size() {
        const map = make("YearHeatmap", { counts: [0, 1, 4, 16], cellSize: 10, gap: 2, endDate: new Date(2026, 2, 10) })
        const grid = map.grid
        const expected = [0.05, 0.285, 0.49, 0.9]
        for (let i = 0; i < 4; ++i) fuzzyCompare(grid.opacityAt(i), expected[i], 1e-9)
        compare(grid.width, 53 * 12 - 2)
        compare(grid.height, 7 * 12 - 2)
        compare(grid.indexAt(1, 12 * 3 + 1), 3)
        compare(grid.indexAt(11, 1), -1)   // in the gap
        compare(grid.indexAt(13, 1), -1)   // no day there
        // Hovering a square names its day and count.
        mouseMove(grid, 12 * 1 + 5, 12 * 2 + 5)  // column 1, row 2: entry 9 of none
        compare(grid.hoveredIndex, -1)
        mouseMove(grid, 5, 12 * 3 + 5)
        tryCompare(grid, "hoveredIndex", 3)
        // (The date's wording follows the locale; see the C++ test for English.)
        verify(map.tooltipText.endsWith("2026: 16 reviews"), map.tooltipText)
        const empty = make("YearHeatmap", { counts: [], showsMonthLabels: true })
        compare(empty.grid.width, 53 * 12 - 2)
        compare(empty.grid.monthLabels.length, 0)
    }

    // Media image ----------------------------------------------------------

    function test_media_image_reads_media_names_and_data_only_data() {
        const png = "iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAEElEQVR4nGPorvkGRwzIHADLig/p9j/RlQAAAABJRU5ErkJggg=="
        return [
            { tag: "media path", src: "/media/wide.png", loads: true },
            { tag: "media URL", src: "travik-media:///wide.png", loads: true },
            { tag: "bare name", src: "wide.png", loads: true },
            { tag: "data URL", src: "data:image/png;base64," + png, loads: true },
            { tag: "file URL", src: "file://" + uiFixtureDir + "/media/wide.png", loads: false },
            // A vector picture could name further files to read: only raster formats decode.
            { tag: "svg data", src: "data:image/svg+xml;base64," + Qt.btoa('<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2"><rect width="4" height="2" fill="red"/></svg>'), loads: false },
            { tag: "absolute path", src: uiFixtureDir + "/media/wide.png", loads: false },
            { tag: "subfolder", src: "/media/media/wide.png", loads: false },
            { tag: "parent step", src: "/media/../media/wide.png", loads: false },
            { tag: "hidden", src: ".wide.png", loads: false },
            { tag: "missing", src: "gone.png", loads: false },
            { tag: "not an image", src: "broken.png", loads: false },
            { tag: "empty", src: "", loads: false },
        ]
    }
    function test_media_image_reads_media_names_and_data_only(data) {
        const image = make("TravikMediaImage", { width: 200, src: data.src, mediaDirectory: uiFixtureDir + "/media" })
        const view = findChild(image, "mediaImageView")
        tryVerify(() => !view.loading)
        compare(image.hasImage, data.loads)
        if (data.loads) {
            compare(view.imageSize, Qt.size(4, 2))
            compare(image.height, 100)  // the width it is given, at the picture's 2:1
        } else {
            compare(findChild(image, "mediaImagePlaceholder").text, "[image: " + data.src + "]")
            verify(image.height >= 40)
        }
    }

    function test_media_image_shows_only_the_latest_src() {
        const image = make("TravikMediaImage", { width: 200, src: "wide.png", mediaDirectory: uiFixtureDir + "/media" })
        image.src = "gone.png"
        const view = findChild(image, "mediaImageView")
        tryVerify(() => !view.loading)
        wait(50)
        compare(image.hasImage, false)
        compare(findChild(image, "mediaImagePlaceholder").text, "[image: gone.png]")
    }
}
