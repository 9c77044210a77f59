import QtQuick
import Travik.UI
import Travik.Features.KnowledgeMap

// One entry of the heat-mode menu; the current mode carries a check mark.
TravikMenuItem {
    id: item

    required property var mode  // { raw, title, symbol }
    required property KnowledgeMapViewModel viewModel

    objectName: "heatMode_" + mode.raw
    text: (viewModel.heatMode === mode.raw ? "\u2713 " : "") + mode.title
    onTriggered: {
        TravikHaptics.perform("alignment")
        viewModel.selectHeatMode(mode.raw)
    }
}
