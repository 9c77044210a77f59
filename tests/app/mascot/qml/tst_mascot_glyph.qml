import QtQuick
import QtTest
import Travik.Mascot

// The still mascot: fitted inside its square whatever the mood, an unknown
// mood drawn as "thinking", and hidden from screen readers.
Item {
    id: root
    width: 200
    height: 200

    Component { id: glyphOf; MascotGlyph {} }

    TestCase {
        name: "MascotGlyph"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found) return found
            }
            return null
        }

        function test_fits_its_square_data() {
            return [{ tag: "happy 40", mood: "happy", size: 40, drawn: "happy" },
                    { tag: "dead 86", mood: "dead", size: 86, drawn: "dead" },
                    { tag: "unknown 40", mood: "<b>x</b>", size: 40, drawn: "thinking" }]
        }
        function test_fits_its_square(data) {
            const glyph = createTemporaryObject(glyphOf, root, { mood: data.mood, size: data.size })
            compare(glyph.width, data.size)
            compare(glyph.height, data.size)
            const body = find(glyph, "glyphBody")
            verify(body.width <= data.size && body.height <= data.size, "the body spills out of its square")
            compare(body.mood, data.drawn)
            compare(glyph.Accessible.ignored, true)
        }
    }
}
