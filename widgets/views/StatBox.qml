// A figure over its label, with its icon on top.
import QtQuick

Column {
    id: box
    property string icon: ""
    property string value: ""
    property string label: ""
    spacing: 4
    Image {
        width: 20; height: 20
        anchors.horizontalCenter: parent.horizontalCenter
        source: box.icon
        fillMode: Image.PreserveAspectFit
    }
    Text {
        width: box.width
        horizontalAlignment: Text.AlignHCenter
        text: box.value
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: "white"
        font.pixelSize: 16
        font.bold: true
    }
    Text {
        width: box.width
        horizontalAlignment: Text.AlignHCenter
        text: box.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, 0.5)
        font.pixelSize: 10
        font.weight: Font.Medium
    }
}
