import QtQuick
import QtTest
import Travik.UI
import Travik.Features.CardEditor

// The text-colour button: a swatch picked from its palette is handed on,
// also when it is picked again, and nothing is handed on before a pick.
TestCase {
    id: testCase
    name: "TextColorPicker"
    width: 400
    height: 360
    visible: true
    when: windowShown

    Rectangle { id: frame; anchors.fill: parent; color: TravikColor.deepNavy }

    Component {
        id: pickerComponent
        TextColorPicker { x: 20; y: 20 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_a_swatch_is_handed_on_each_time_it_is_picked() {
        const picker = createTemporaryObject(pickerComponent, frame)
        const picked = createTemporaryObject(spyComponent, testCase, { target: picker, signalName: "picked" })
        const popup = findChild(picker, "textColorPalette")
        for (let round = 1; round <= 2; ++round) {
            mouseClick(picker)
            tryVerify(function() { return popup.opened })
            const swatch = findChild(popup.contentItem, "textColor_FB923C")
            verify(swatch !== null)
            mouseClick(swatch)
            compare(picked.count, round)
            verify(Qt.colorEqual(picked.signalArguments[round - 1][0], "#FB923C"))
            tryVerify(function() { return !popup.visible })
        }
        verify(Qt.colorEqual(findChild(picker, "textColorSwatch").color, "#FB923C"))
    }

    // "Custom...": hue a third of a turn, half saturation, half brightness,
    // picked on the square and the strip (180 by 120, and 180 wide).
    function test_a_custom_colour_is_handed_on_when_applied() {
        const picker = createTemporaryObject(pickerComponent, frame)
        const picked = createTemporaryObject(spyComponent, testCase, { target: picker, signalName: "picked" })
        mouseClick(picker)
        const popup = findChild(picker, "textColorPalette")
        tryVerify(function() { return popup.opened })
        const editor = findChild(popup.contentItem, "customTextColorEditor")
        verify(!editor.visible)
        mouseClick(findChild(popup.contentItem, "customTextColor"))
        tryVerify(function() { return editor.visible })
        mouseClick(findChild(editor, "hueStrip"), 60, 6)
        mouseClick(findChild(editor, "colorSquare"), 90, 60)
        waitForRendering(editor)
        const dir = testStore.shotsDir()
        if (dir !== "") grabImage(frame).save(dir + "/text-colour-custom.png")
        compare(picked.count, 0)
        mouseClick(findChild(editor, "applyCustomColor"))
        compare(picked.count, 1)
        verify(Qt.colorEqual(picked.signalArguments[0][0], Qt.hsva(1 / 3, 0.5, 0.5, 1)))
        tryVerify(function() { return !popup.visible })
    }
}
