import QtQuick
import Travik.UI

// A symbol of the browser. Names the shared symbol map lacks are drawn from
// the same icon font by their code point here; every other name goes to the
// shared map.
Text {
    id: root
    property string name: ""
    property real size: 14

    readonly property var ownGlyphs: ({
        "flag": 0xe153, "flag.fill": 0xe153, "flag.slash": 0xe16e,
        "tag": 0xe893, "tag.fill": 0xe892, "tag.slash": 0xe15d,
        "bookmark.fill": 0xe866, "pause.circle": 0xe036, "pause.circle.fill": 0xe035,
        "arrow.up.arrow.down.circle": 0xe164, "line.3.horizontal.decrease.circle": 0xe152,
        "sidebar.left": 0xe8ef, "checkmark.circle": 0xe86c, "checkmark.circle.badge.xmark": 0xe888,
        "minus.circle": 0xe15d, "plus.circle": 0xe148, "arrow.up": 0xe5d8, "arrow.down": 0xe5db,
        "rectangle.and.pencil.and.ellipsis": 0xe3c9, "doc.text.magnifyingglass": 0xe880,
        "arrow.up.forward.square": 0xe89e, "folder": 0xe2c7
    })

    text: ownGlyphs[name] !== undefined ? String.fromCodePoint(ownGlyphs[name]) : TravikSymbols.glyph(name)
    textFormat: Text.PlainText
    font.family: TravikSymbols.fontFamily
    font.pixelSize: size
    color: TravikColor.textPrimary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
