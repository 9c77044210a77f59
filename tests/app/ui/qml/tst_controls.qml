import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Travik.UI

// The form controls are dark and drawn with the colour tokens: text in the
// primary text colour on fills dark enough to read it.
TestCase {
    id: testCase
    name: "Controls"
    width: 720
    height: 560
    visible: true
    when: windowShown

    Component { id: galleryComponent; ControlsGallery {} }
    Component {
        id: sheetComponent
        TravikSheet {
            title: "Import deck"
            TravikTextField { width: 300; placeholderText: "Share code" }
        }
    }

    // WCAG 2 relative luminance and contrast ratio.
    function luminance(c) {
        function channel(v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }
    function contrast(a, b) {
        const la = luminance(a), lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }
    // A translucent fill as it shows over the window background.
    function over(fill, base) {
        return Qt.rgba(fill.r * fill.a + base.r * (1 - fill.a), fill.g * fill.a + base.g * (1 - fill.a),
                       fill.b * fill.a + base.b * (1 - fill.a), 1)
    }
    function fillOf(control) {
        return over(control.background.color, TravikColor.deepNavy)
    }

    function makeGallery() {
        const gallery = createTemporaryObject(galleryComponent, testCase)
        verify(gallery)
        waitForRendering(gallery)
        return gallery
    }

    function test_plain_controls_take_the_token_palette() {
        const gallery = makeGallery()
        for (const control of [gallery.plainField, gallery.plainButton]) {
            verify(Qt.colorEqual(control.palette.window, TravikColor.deepNavy), String(control.palette.window))
            verify(Qt.colorEqual(control.palette.base, TravikColor.backgroundIndigo), String(control.palette.base))
            verify(Qt.colorEqual(control.palette.text, TravikColor.textPrimary), String(control.palette.text))
            verify(Qt.colorEqual(control.palette.buttonText, TravikColor.textPrimary))
            verify(Qt.colorEqual(control.palette.placeholderText, TravikColor.textMuted))
            verify(Qt.colorEqual(control.palette.highlight, TravikColor.violet))
        }
        // What the Basic style draws with that palette.
        verify(luminance(fillOf(gallery.plainField)) < 0.05, String(gallery.plainField.background.color))
        verify(contrast(gallery.plainField.color, fillOf(gallery.plainField)) >= 7)
        verify(luminance(fillOf(gallery.plainButton)) < 0.05, String(gallery.plainButton.background.color))
        verify(contrast(gallery.plainButton.palette.buttonText, fillOf(gallery.plainButton)) >= 7)
    }

    function test_fields_are_legible_on_dark() {
        const gallery = makeGallery()
        for (const field of [gallery.textField, gallery.textArea]) {
            verify(Qt.colorEqual(field.color, TravikColor.textPrimary), field.objectName)
            verify(Qt.colorEqual(field.placeholderTextColor, TravikColor.textMuted), field.objectName)
            const fill = fillOf(field)
            verify(contrast(field.color, fill) >= 7, field.objectName + " " + contrast(field.color, fill))
            verify(contrast(field.placeholderTextColor, fill) >= 4.5, field.objectName)
        }
        // Focus brightens the rim.
        const restingRim = String(gallery.textField.background.border.color)
        gallery.textField.forceActiveFocus()
        verify(!Qt.colorEqual(gallery.textField.background.border.color, restingRim))
        // The combo box shows its choice in the same frame.
        compare(gallery.combo.contentItem.text, "FSRS-6")
        verify(Qt.colorEqual(gallery.combo.contentItem.color, TravikColor.textPrimary))
        verify(contrast(gallery.combo.contentItem.color, fillOf(gallery.combo)) >= 7)
    }

    function test_toggle_switches_and_shows_its_state() {
        const gallery = makeGallery()
        const toggle = gallery.toggle
        verify(toggle.checked)
        verify(Qt.colorEqual(toggle.indicator.color, TravikColor.violet))
        verify(Qt.colorEqual(toggle.contentItem.color, TravikColor.textPrimary))
        mouseClick(toggle.indicator)
        verify(!toggle.checked)
        tryVerify(() => Qt.colorEqual(toggle.indicator.color, TravikColor.white15))
        // The white knob stands out from the track either way.
        const knob = findChild(toggle.indicator, "toggleKnob")
        verify(contrast(knob.color, over(toggle.indicator.color, TravikColor.deepNavy)) >= 3)
    }

    function test_segmented_control_chooses_by_click_and_arrow_keys() {
        const gallery = makeGallery()
        const control = gallery.segmented
        const spy = createTemporaryObject(signalSpyComponent, testCase, { target: control, signalName: "activated" })
        mouseClick(findChild(control, "segment2"))
        compare(control.currentIndex, 2)
        compare(spy.count, 1)
        control.forceActiveFocus()
        keyClick(Qt.Key_Left)
        compare(control.currentIndex, 1)
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)  // stays at the first segment
        compare(control.currentIndex, 0)
        compare(spy.count, 3)
        const chosen = findChild(control, "segment0")
        tryVerify(() => Qt.colorEqual(chosen.background.color, TravikColor.accent))
        verify(contrast(chosen.contentItem.color, chosen.background.color) >= 7)
        const other = findChild(control, "segment1")
        verify(contrast(other.contentItem.color, over(TravikColor.white8, TravikColor.deepNavy)) >= 7)
    }
    Component { id: signalSpyComponent; SignalSpy {} }
    Component { id: segmentedComponent; TravikSegmentedControl { width: 400 } }

    // Short labels share the width evenly; labels too long for an even
    // share show whole, and a row wider than the capsule scrolls to the
    // chosen segment.
    function test_segmented_control_shows_whole_labels_data() {
        return [
            { tag: "three short", segments: ["Day", "Week", "Month"], even: true, scrolls: false },
            { tag: "one long", segments: ["Basic", "Basic (and reversed card)"], even: false, scrolls: false },
            { tag: "eleven note types", even: false, scrolls: true,
              segments: ["Travik Basic", "Travik Cloze", "cloze", "Muscle", "Thaischrift", "NestedClozeTest",
                         "TypingClozeTest", "reassign", "Conjugations Test Multi-Cloze", "Basic-conditional", "Basic-misc"] },
        ]
    }
    function test_segmented_control_shows_whole_labels(data) {
        const control = createTemporaryObject(segmentedComponent, testCase, { segments: data.segments })
        waitForRendering(control)
        const n = data.segments.length
        let right = 0
        for (let i = 0; i < n; ++i) {
            const segment = findChild(control, "segment" + i)
            tryVerify(() => segment.contentItem.implicitWidth <= segment.width + 0.5, 2000, data.segments[i] + " is cut")
            if (data.even) fuzzyCompare(segment.width, (control.width - 6) / n, 0.5)
            right = Math.max(right, segment.x + segment.width)
        }
        compare(right > control.width, data.scrolls)
        if (!data.scrolls) return
        const last = findChild(control, "segment" + (n - 1))
        control.currentIndex = n - 1
        tryVerify(() => {
            const at = last.mapToItem(control, 0, 0).x
            return at >= 0 && at + last.width <= control.width
        }, 2000, "the chosen segment stays out of view")
    }


    function test_menu_is_dark_and_lists_its_entries() {
        const gallery = makeGallery()
        gallery.menu.popup(gallery.segmented, 0, 0)
        tryVerify(() => gallery.menu.opened)
        verify(luminance(gallery.menu.background.color) < 0.05)
        compare(gallery.menu.count, 3)
        const entry = gallery.menu.itemAt(0)
        verify(contrast(entry.contentItem.color, gallery.menu.background.color) >= 7)
        verify(Qt.colorEqual(gallery.menu.itemAt(2).contentItem.color, TravikColor.danger))
        gallery.menu.close()
        tryVerify(() => !gallery.menu.visible)
    }

    function test_scroll_bar_handle_is_visible_on_dark() {
        const gallery = makeGallery()
        const handle = gallery.scrollBar.contentItem
        verify(handle.opacity > 0)
        verify(contrast(over(handle.color, TravikColor.deepNavy), TravikColor.deepNavy) >= 1.3)
    }

    function test_sheet_opens_dimmed_and_closes_unless_it_may_not() {
        const sheet = createTemporaryObject(sheetComponent, testCase)
        sheet.open()
        tryVerify(() => sheet.opened)
        compare(findChild(sheet.contentItem, "sheetTitle").text, "Import deck")
        verify(Qt.colorEqual(findChild(sheet.contentItem, "sheetTitle").color, TravikColor.textPrimary))
        keyClick(Qt.Key_Escape)
        tryVerify(() => !sheet.visible)

        sheet.dismissable = false
        sheet.open()
        tryVerify(() => sheet.opened)
        keyClick(Qt.Key_Escape)
        wait(50)
        verify(sheet.visible)
        sheet.close()
        tryVerify(() => !sheet.visible)
    }

    // TRAVIK_GALLERY_SHOT=<file.png> saves the gallery, its menu open, for a
    // look by eye.
    function test_zz_gallery_picture() {
        if (galleryShotPath === "") skip("TRAVIK_GALLERY_SHOT not set")
        const gallery = makeGallery()
        gallery.menu.popup(gallery.segmented, 180, 160)
        tryVerify(() => gallery.menu.opened)
        waitForRendering(gallery)
        grabImage(gallery).save(galleryShotPath)
    }
}
