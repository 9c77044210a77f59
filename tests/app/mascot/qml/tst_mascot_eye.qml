import QtQuick
import QtTest
import Travik.Mascot

Item {
    id: root
    width: 200
    height: 200

    Component { id: eyeComponent; MascotEye { size: 100 } }

    TestCase {
        name: "MascotEye"
        when: windowShown

        // The lid's far end, where the tilt of the style shows.
        function lidEnd(eye) {
            const lids = findChild(eye, "eyeLids")
            return lids.data[0].pathElements[0].y
        }

        function test_lidsTiltByStyleAndSide() {
            // size 100: a 10 x 10 eye, r = 3.5; the end sits at
            // 5 - 1.3 r + side * tilt * 1.4 r (+ 0.9 r for "half").
            const cases = [
                { style: "angry", side: 1, y: 5 - 4.55 + 0.35 * 4.9 },
                { style: "angry", side: -1, y: 5 - 4.55 - 0.35 * 4.9 },
                { style: "sad", side: 1, y: 5 - 4.55 - 0.3 * 4.9 },
                { style: "half", side: 1, y: 5 - 4.55 + 3.15 },
            ]
            for (const c of cases) {
                const eye = createTemporaryObject(eyeComponent, root, { style: c.style, side: c.side })
                fuzzyCompare(lidEnd(eye), c.y, 0.001, c.style + " " + c.side)
            }
        }

        function test_anEyeWithoutAParentRaisesNoError() {
            failOnWarning(/TypeError/)
            const eye = createTemporaryObject(eyeComponent, null, { style: "worried", side: -1 })
            verify(eye !== null)
            fuzzyCompare(lidEnd(eye), 5 - 4.55 + 0.3 * 4.9, 0.001)
        }
    }
}
