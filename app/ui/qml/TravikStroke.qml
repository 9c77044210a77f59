pragma Singleton
import QtQuick

// Stroke-style tokens. dashed: 2 wide, 8 on and 4 off, flat caps, miter
// joins with limit 10 (the deck import screen's drop zone).
QtObject {
    readonly property var dashed: ({ lineWidth: 2, dashPattern: [8, 4], capStyle: Qt.FlatCap,
                                     joinStyle: Qt.MiterJoin, miterLimit: 10 })
}
