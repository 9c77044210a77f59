// The drawing surface of the occlusion editor: the staged image fitted into
// the canvas, one box per region, a rubber-band box while dragging, and a
// resize handle on the selected box. A drag of 4 points or more draws a new
// box; a click selects the top-most box under it. All geometry is kept in
// image pixels by the view model; this view only converts.
import QtQuick
import Travik.UI
import Travik.Features.CardEditor

Item {
    id: canvas

    required property OcclusionEditorViewModel viewModel
    readonly property var fitted: viewModel.imageWidth > 0 ? viewModel.fittedImageRect(width, height)
                                                            : ({ x: 0, y: 0, width: 0, height: 0 })
    property var draft: null

    objectName: "occlusionCanvas"
    clip: true

    Image {
        objectName: "occlusionImage"
        x: canvas.fitted.x
        y: canvas.fitted.y
        width: canvas.fitted.width
        height: canvas.fitted.height
        source: canvas.viewModel.imageUrl
        asynchronous: true
        cache: false
    }

    Repeater {
        model: canvas.viewModel.regions
        delegate: Rectangle {
            required property var modelData
            required property int index
            readonly property bool selected: modelData.id === canvas.viewModel.selectedRegionId
            readonly property var box: canvas.viewModel.viewRect(modelData, canvas.width, canvas.height)
            objectName: "occlusionBox_" + index
            x: box.x
            y: box.y
            width: Math.max(1, box.width)
            height: Math.max(1, box.height)
            radius: 6
            color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, selected ? 0.45 : 0.3)
            border.width: selected ? 2 : 1
            border.color: selected ? TravikColor.accent : Qt.rgba(TravikColor.accentLight.r, TravikColor.accentLight.g,
                                                                     TravikColor.accentLight.b, 0.6)
            Accessible.role: Accessible.Button
            Accessible.name: modelData.label !== "" ? "Occlusion region: " + modelData.label : "Occlusion region"
            Accessible.selected: selected
        }
    }

    Rectangle {
        objectName: "occlusionDraft"
        visible: canvas.draft !== null
        x: canvas.draft ? canvas.draft.x : 0
        y: canvas.draft ? canvas.draft.y : 0
        width: canvas.draft ? canvas.draft.width : 0
        height: canvas.draft ? canvas.draft.height : 0
        radius: 6
        color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.25)
        border.width: 1.5
        border.color: TravikColor.accent
    }

    // Draws and selects.
    MouseArea {
        id: drawing
        anchors.fill: parent
        enabled: canvas.viewModel.imageWidth > 0
        property point start
        onPressed: function(mouse) { start = Qt.point(mouse.x, mouse.y) }
        onPositionChanged: function(mouse) {
            const dx = mouse.x - start.x, dy = mouse.y - start.y
            if (canvas.draft === null && Math.sqrt(dx * dx + dy * dy) < 4) return
            canvas.draft = { x: Math.min(start.x, mouse.x), y: Math.min(start.y, mouse.y),
                             width: Math.abs(dx), height: Math.abs(dy) }
        }
        onReleased: function(mouse) {
            if (canvas.draft !== null) {
                canvas.draft = null
                canvas.viewModel.finishDraw(start.x, start.y, mouse.x, mouse.y, canvas.width, canvas.height)
                return
            }
            const regions = canvas.viewModel.regions
            for (let i = regions.length - 1; i >= 0; --i) {
                const box = canvas.viewModel.viewRect(regions[i], canvas.width, canvas.height)
                if (mouse.x >= box.x && mouse.x <= box.x + box.width && mouse.y >= box.y && mouse.y <= box.y + box.height) {
                    canvas.viewModel.selectedRegionId = regions[i].id
                    return
                }
            }
        }
    }

    // Resizes the selected box by its bottom-right corner.
    Rectangle {
        id: handle
        objectName: "occlusionHandle"
        readonly property var region: {
            const regions = canvas.viewModel.regions
            for (let i = 0; i < regions.length; ++i)
                if (regions[i].id === canvas.viewModel.selectedRegionId) return regions[i]
            return null
        }
        readonly property var origin: region ? canvas.viewModel.handleOrigin(
                                                   canvas.viewModel.viewRect(region, canvas.width, canvas.height),
                                                   canvas.width, canvas.height) : ({ x: 0, y: 0 })
        visible: region !== null && !canvas.viewModel.regionsLocked
        x: origin.x
        y: origin.y
        width: 18
        height: 18
        radius: 9
        color: TravikColor.accent
        border.width: 1.5
        border.color: TravikColor.textPrimary
        Accessible.ignored: true
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPositionChanged: function(mouse) {
                const p = mapToItem(canvas, mouse.x, mouse.y)
                canvas.viewModel.resizeSelected(p.x, p.y, canvas.width, canvas.height)
            }
        }
    }
}
