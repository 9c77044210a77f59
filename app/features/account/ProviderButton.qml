import QtQuick
import Travik.UI

// "Sign in with Apple" / "Sign in with Google": the provider's mark beside
// a black title on white, 56 high. The mark is a symbol (drawn in black) or
// a picture in its own colours.
PrimaryCtaButton {
    id: root
    property string hint: ""
    property string symbol: ""
    property url image: ""
    implicitHeight: 56
    Accessible.description: hint
    background: Rectangle {
        radius: TravikRadius.md
        color: "white"
        opacity: root.enabled ? (root.hovered ? 0.92 : 1) : TravikColor.disabledOpacity
    }
    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 10
            SymbolIcon {
                objectName: "providerSymbol"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.symbol !== ""
                name: root.symbol
                size: 19
                bold: true
                color: "black"
            }
            Image {
                objectName: "providerImage"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.image.toString() !== ""
                source: root.image
                width: 22
                height: 22
                sourceSize: Qt.size(44, 44)
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                font: TravikFont.bodySemibold
                color: "black"
            }
        }
    }
}
