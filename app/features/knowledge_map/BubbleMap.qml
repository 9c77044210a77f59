import QtQuick
import Travik.UI
import Travik.Features.KnowledgeMap

// The map mode: the current drill level as packed bubbles (at most 40, the
// rest in "Other"). The packing is the view model's, redone only when the
// level's nodes or this area's size change. A bubble with children opens
// its level; a leaf reports clusterPicked. A new level scales and fades in
// and its bubbles pop in one after another, unless motion is reduced.
Item {
    id: map

    required property KnowledgeMapViewModel viewModel
    signal clusterPicked(string key, string label, bool uncategorized)

    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    property bool bubblesShown: reduceMotion

    objectName: "bubbleMap"
    onWidthChanged: viewModel.setBubbleArea(width, height)
    onHeightChanged: viewModel.setBubbleArea(width, height)
    Component.onCompleted: {
        viewModel.setBubbleArea(width, height)
        replayEntrance()
    }

    function replayEntrance() {
        if (reduceMotion) return
        bubblesShown = false
        canvas.scale = 0.85
        canvas.opacity = 0
        Qt.callLater(function() {
            map.bubblesShown = true
            canvas.scale = 1
            canvas.opacity = 1
        })
    }
    function activate(bubble) {
        TravikHaptics.perform("alignment")
        if (bubble.hasChildren) viewModel.drillInto(bubble.index)
        else if (bubble.hasClusterKey) clusterPicked(bubble.clusterKey, bubble.id, bubble.isUncategorized)
    }

    Connections {
        target: map.viewModel
        function onLevelChanged() { map.replayEntrance() }
    }

    Item {
        id: canvas
        anchors.fill: parent
        transformOrigin: Item.Center
        Behavior on scale { enabled: !map.reduceMotion; MotionAnimation { token: "standardSpring" } }
        Behavior on opacity { enabled: !map.reduceMotion; MotionAnimation { token: "standardSpring" } }

        Repeater {
            model: map.viewModel.bubbles
            delegate: BubbleItem {
                required property var modelData
                required property int index
                bubble: modelData
                order: index
                shown: map.bubblesShown
                reduceMotion: map.reduceMotion
                onActivated: map.activate(modelData)
            }
        }
    }
}
