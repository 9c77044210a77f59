// The PIN field on its own: what it keeps of typed text, when it reports a
// complete PIN, and what a screen reader hears.
import QtQuick
import QtTest
import Travik.UI
import "qrc:/travik/shell"

TestCase {
    id: testCase
    name: "PINEntryView"
    visible: true
    when: windowShown
    width: 400
    height: 300

    Component {
        id: entryComponent
        PINEntryView {}
    }
    SignalSpy { id: completed; signalName: "completed" }

    function make() {
        const entry = createTemporaryObject(entryComponent, testCase)
        completed.clear()
        completed.target = entry
        entry.forceActiveFocus()
        return entry
    }

    function test_typed_letters_are_dropped_and_four_digits_complete() {
        const entry = make()
        keyClick("1")
        keyClick("2")
        compare(entry.Accessible.description, "2 of 4 digits entered")
        keyClick("a")
        keyClick("b")
        compare(entry.pin, "12")
        for (const key of ["3", "4", "5", "6"]) keyClick(key)
        compare(entry.pin, "1234")
        compare(completed.count, 1)
        compare(completed.signalArguments[0][0], "1234")
    }

    function test_pasted_text_keeps_its_first_four_digits_of_any_script() {
        const entry = make()
        entry.pin = "12ab3456"
        compare(entry.pin, "1234")
        compare(completed.count, 1)
        const other = make()
        other.pin = "\u0663\u0664\u00bd\u0665\u0666"
        compare(other.pin, "3456")
    }

    function test_the_owner_shows_a_wrong_pin() {
        const entry = make()
        entry.showError = true
        compare(entry.Accessible.name, "Incorrect PIN")
        entry.showError = false
        compare(entry.Accessible.name, "PIN digits")
    }
}
