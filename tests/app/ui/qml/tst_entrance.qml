import QtQuick
import QtTest
import Travik.UI

// Page entrance and staggered arrival, with and without reduce motion.
TestCase {
    id: testCase
    name: "Entrance"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: page
        PageEntrance { width: 200; height: 200; Rectangle { width: 10; height: 10 } }
    }
    Component {
        id: staggered
        StaggerItem { delay: 0.05; Rectangle { width: 10; height: 10 } }
    }

    // The wrapper's inner item holds the content and carries the effect.
    function holder(item) { return findChild(item, "entranceHolder") }

    function init() { failOnWarning(/.*/) }
    function cleanup() { TravikAccessibility.reduceMotion = false }

    function test_page_enters_from_below_and_faded() {
        const entering = createTemporaryObject(page, testCase)
        compare(holder(entering).opacity, 0)
        compare(holder(entering).scale, 0.97)
        compare(holder(entering).transform[0].y, 12)
        tryCompare(entering, "isVisible", true)
        tryCompare(holder(entering), "opacity", 1, 2000)
        tryCompare(holder(entering).transform[0], "y", 0, 2000)
        compare(holder(entering).scale, 1)
    }

    function test_reduce_motion_shows_the_page_at_once_in_place() {
        TravikAccessibility.reduceMotion = true
        const entering = createTemporaryObject(page, testCase)
        tryCompare(entering, "isVisible", true)
        compare(holder(entering).opacity, 1)
        compare(holder(entering).scale, 1)
        compare(holder(entering).transform[0].y, 0)
    }

    function test_a_container_that_owns_the_entrance_shows_the_content_unchanged() {
        const owned = createTemporaryObject(page, testCase, { transitionOwnsEntrance: true, isVisible: false })
        compare(holder(owned).opacity, 1)
        compare(holder(owned).scale, 1)
        compare(holder(owned).transform[0].y, 0)
    }

    function test_leaving_and_returning_replays_the_entrance() {
        const entering = createTemporaryObject(page, testCase)
        tryCompare(entering, "isVisible", true)
        entering.visible = false
        compare(entering.isVisible, false)
        entering.visible = true
        compare(entering.isVisible, true)
    }

    function test_staggered_items_wait_index_times_delay() {
        const first = createTemporaryObject(staggered, testCase, { index: 0 })
        const tenth = createTemporaryObject(staggered, testCase, { index: 10 })
        // The first arrives at once; the tenth only after 10 × 0.05 s.
        tryVerify(function() { return holder(first).opacity > 0 })
        compare(holder(tenth).opacity, 0)
        tryCompare(tenth, "isVisible", true, 3000)
    }

    function test_reduce_motion_shows_staggered_items_at_once() {
        TravikAccessibility.reduceMotion = true
        const item = createTemporaryObject(staggered, testCase, { index: 40 })
        compare(item.isVisible, true)
        compare(holder(item).opacity, 1)
    }
}
