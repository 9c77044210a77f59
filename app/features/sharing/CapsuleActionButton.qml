// A wide action of the sharing screens (import, export, share, open):
// its symbol and its label in bold black, centred on a capsule of `fill`,
// faded while it cannot be used; it shrinks a little while pressed. A label
// too long for one line is shortened in the middle, so that a file name
// keeps its extension.
import QtQuick
import QtQuick.Layouts
import Travik.UI

PrimaryCtaButton {
    id: button

    property string symbol: ""
    property color fill: TravikColor.accent

    topPadding: TravikSpacing.lg
    bottomPadding: TravikSpacing.lg
    leftPadding: TravikSpacing.xl
    rightPadding: TravikSpacing.xl
    background: Rectangle {
        radius: height / 2
        color: button.fill
        opacity: button.enabled ? 1 : 0.4
    }
    contentItem: RowLayout {
        spacing: TravikSpacing.sm
        Item { Layout.fillWidth: true }
        SymbolIcon {
            objectName: "capsuleSymbol"
            visible: button.symbol !== ""
            name: button.symbol
            size: 16
            color: "black"
        }
        Text {
            objectName: "capsuleLabel"
            Layout.maximumWidth: button.availableWidth - 24
            text: button.text
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.family: TravikFont.body.family
            font.pixelSize: TravikFont.body.pixelSize
            font.bold: true
            color: "black"
        }
        Item { Layout.fillWidth: true }
    }
}
