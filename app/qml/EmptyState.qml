// The shared empty-state view of the design system when it is available,
// otherwise a plain stand-in with the same fields.
import QtQuick
import Travik.Shell

Item {
    id: root

    property string icon: ""
    property string title: ""
    property string bodyText: ""
    property string styleName: "standard"

    readonly property url designSystemView: travikApp.uiComponent("EmptyStateView")

    Loader {
        anchors.fill: parent
        active: root.designSystemView.toString() !== ""
        source: root.designSystemView
        onLoaded: {
            item.icon = Qt.binding(function() { return root.icon })
            item.title = Qt.binding(function() { return root.title })
            item.bodyText = Qt.binding(function() { return root.bodyText })
        }
    }

    Column {
        visible: root.designSystemView.toString() === ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ShellPalette.textPrimary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 22
            font.bold: true
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.bodyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ShellPalette.textSecondary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 14
        }
    }
}
