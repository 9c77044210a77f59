import QtQuick
import Travik.UI

// A symbol drawn from the symbol map (see symbols/symbol_map.cpp).
Text {
    id: root
    property string name: ""
    property real size: 16
    property bool bold: false
    text: TravikSymbols.glyph(name)
    textFormat: Text.PlainText
    font.family: TravikSymbols.fontFamily
    font.pixelSize: size
    font.weight: bold ? Font.Bold : Font.Normal
    color: TravikColor.textPrimary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
