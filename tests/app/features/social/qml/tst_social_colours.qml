import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Social

// The colours the Friends screens draw from a handle or a chart series: the
// avatar's tint is its handle's colour, and every slot of both palettes names
// a colour token.
TestCase {
    id: testCase
    name: "SocialColours"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component { id: avatarComponent; GeneratedAvatar {} }

    // djb2 of the characters: 33 is 1 modulo 8, so the slot is (5381 + the
    // sum of the characters) mod 8 in accent, success, warning, infoBlue,
    // blush, blue, cyan, violet.
    function test_the_avatar_tint_follows_the_handle_data() {
        return [
            { tag: "abc", handle: "abc", colour: "#a8c7e8" },  // 5675 mod 8 = 3
            { tag: "a", handle: "a", colour: "#06b6d4" },      // 5478 mod 8 = 6
            { tag: "émile", handle: "émile", colour: "#60a5fa" },  // 6037 mod 8 = 5
            { tag: "none", handle: "", colour: "#c5b4e0" },
        ]
    }
    function test_the_avatar_tint_follows_the_handle(data) {
        const avatar = createTemporaryObject(avatarComponent, testCase, { handle: data.handle })
        compare(avatar.tint, Qt.color(data.colour))
    }

    function test_every_palette_slot_is_a_colour_token() {
        // "a" to "h" land on the eight avatar slots, one each.
        for (const handle of ["a", "b", "c", "d", "e", "f", "g", "h"]) {
            const role = SocialLook.avatarColourRole(handle)
            verify(TravikColor[role] !== undefined, handle + " names " + role)
        }
        for (let index = 0; index < 6; ++index) {
            const role = SocialLook.chartColourRole(index)
            verify(TravikColor[role] !== undefined, index + " names " + role)
        }
    }
}
