import QtQuick
import QtQuick.Window
import QtTest
import Travik.UI

// TRAVIK_COMPONENT_SHOTS=<folder> saves the shared components' gallery at
// 1440 × 900 and 800 × 600, a picture per screenful, for a look by eye.
TestCase {
    id: testCase
    name: "ComponentsGalleryShots"
    when: windowShown

    Component {
        id: windowComponent
        Window {
            property alias gallery: gallery
            property alias flick: flick
            visible: true
            color: TravikColor.backgroundIndigo
            Flickable {
                id: flick
                anchors.fill: parent
                contentHeight: gallery.implicitHeight
                ComponentsGallery { id: gallery; width: flick.width }
            }
        }
    }

    function test_gallery_pictures_data() {
        return [{ tag: "1440x900", width: 1440, height: 900 }, { tag: "800x600", width: 800, height: 600 }]
    }
    function test_gallery_pictures(data) {
        if (componentShotDir === "") skip("TRAVIK_COMPONENT_SHOTS not set")
        const window = createTemporaryObject(windowComponent, testCase, { width: data.width, height: data.height })
        tryVerify(() => window.flick.contentHeight > 0)
        wait(900)  // the entrances settle
        const pages = Math.ceil(window.flick.contentHeight / data.height)
        for (let page = 0; page < pages; ++page) {
            window.flick.contentY = Math.min(page * data.height, window.flick.contentHeight - data.height)
            waitForRendering(window.contentItem)
            let saved = false
            window.contentItem.grabToImage(function(result) {
                saved = result.saveToFile(componentShotDir + "/gallery-" + data.tag + "-" + (page + 1) + ".png")
            })
            tryVerify(() => saved)
        }
    }
}
