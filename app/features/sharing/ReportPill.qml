// A count pill or status badge of the import report: a symbol and a label
// in one tint, on a faint capsule of that tint.
import QtQuick
import Travik.UI

Rectangle {
    id: pill

    property string icon: ""
    property string label: ""
    property color tint: TravikColor.success
    property bool small: false

    implicitWidth: row.implicitWidth + (small ? 16 : 32)
    implicitHeight: row.implicitHeight + (small ? 4 : 16)
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.4)
    Accessible.name: label

    Row {
        id: row
        anchors.centerIn: parent
        spacing: pill.small ? 4 : 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            size: pill.small ? 11 : 14
            bold: true
            color: pill.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            textFormat: Text.PlainText
            font: TravikFont.captionBold
            color: pill.tint
        }
    }
}
