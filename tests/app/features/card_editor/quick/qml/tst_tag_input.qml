import QtQuick
import QtTest
import Travik.UI
import Travik.Features.CardEditor

// The tag box: a click anywhere in it, not only on the text field, puts the
// keyboard in its text field; a chip's close button still removes its tag.
TestCase {
    id: testCase
    name: "TagInput"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Rectangle { id: frame; anchors.fill: parent; color: TravikColor.deepNavy }

    Component {
        id: inputComponent
        TagInputView {
            x: 20
            y: 20
            width: 560
            viewModel: CardEditorViewModel {}
        }
    }
    // Something else to hold the keyboard before the click.
    TextInput { id: elsewhere; x: 20; y: 160; width: 100; height: 20 }

    function open() {
        const input = createTemporaryObject(inputComponent, frame)
        verify(input !== null)
        input.viewModel.addTag("Biology")
        input.viewModel.addTag("Cardiology")
        waitForRendering(input)
        elsewhere.forceActiveFocus()
        return input
    }

    function test_a_click_anywhere_in_the_box_focuses_its_field_data() {
        // Points of the box beside the field (which is only 80 wide, after
        // the chips).
        return [
            { tag: "right end", at: function(box, chip) { return Qt.point(box.width - 6, box.height / 2) } },
            { tag: "middle", at: function(box, chip) { return Qt.point(box.width * 0.6, box.height / 2) } },
            { tag: "padding below", at: function(box, chip) { return Qt.point(box.width / 2, box.height - 2) } },
            { tag: "chip label", at: function(box, chip) { return chip.mapToItem(box, 10, chip.height / 2) } },
        ]
    }
    function test_a_click_anywhere_in_the_box_focuses_its_field(data) {
        const input = open()
        const field = findChild(input, "tagField")
        field.text = "Ana"
        verify(!field.activeFocus)
        const box = findChild(input, "tagBox")
        const point = data.at(box, findChild(input, "tagChip_Biology"))
        mouseClick(box, point.x, point.y)
        tryVerify(function() { return field.activeFocus })
        compare(field.text, "Ana")
        compare(input.viewModel.tags, ["Biology", "Cardiology"])
    }

    function test_the_close_button_of_a_chip_still_removes_its_tag() {
        const input = open()
        mouseClick(findChild(findChild(input, "tagChip_Biology"), "removeTag"))
        compare(input.viewModel.tags, ["Cardiology"])
    }
}
