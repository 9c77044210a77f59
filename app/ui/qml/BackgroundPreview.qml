import QtQuick
import Travik.UI

// A preset as drawn: solid and drawn presets paint themselves; live presets
// show their drawn fallback (videos play only in the window background).
// With showLiveBadge, live presets carry a play badge in the corner.
Item {
    id: root
    property string preset: "ink_indigo"
    property bool showLiveBadge: false
    readonly property var info: {
        const all = BackgroundSettings.presets
        for (let i = 0; i < all.length; ++i) if (all[i].raw === preset) return all[i]
        return all[0]
    }
    PatternBackground {
        anchors.fill: parent
        preset: root.info.fallbackRaw
    }
    SymbolIcon {
        visible: root.showLiveBadge && root.info.kind === "live"
        anchors { right: parent.right; bottom: parent.bottom; margins: TravikSpacing.xs }
        name: "play.circle.fill"
        size: 14
        bold: true
        color: Qt.rgba(1, 1, 1, 0.85)
    }
}
