// An icon and a figure in a row.
import QtQuick

Row {
    id: line
    property string icon: ""
    property int iconSize: 16
    property string text: ""
    property int pixelSize: 14
    property int weight: Font.Medium
    property color color: "white"
    spacing: 4
    Image {
        width: line.iconSize
        height: line.iconSize
        source: line.icon
        fillMode: Image.PreserveAspectFit
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        text: line.text
        textFormat: Text.PlainText
        color: line.color
        font.pixelSize: line.pixelSize
        font.weight: line.weight
        anchors.verticalCenter: parent.verticalCenter
    }
}
