import QtQuick
import QtQuick.Controls
import Travik.UI

// A friend sheet's title with its "Close" button.
Item {
    id: root
    property string title: ""
    signal closeClicked()
    implicitHeight: 56

    Text {
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        font: TravikFont.title3Bold
        color: TravikColor.textPrimary
    }
    KeyboardButton {
        objectName: "sheetClose"
        anchors.right: parent.right
        anchors.rightMargin: TravikSpacing.sm
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: "Close"
        onClicked: root.closeClicked()
        contentItem: Text {
            text: "Close"
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textSecondary
        }
    }
}
