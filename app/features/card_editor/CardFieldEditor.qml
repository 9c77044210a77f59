// One field of the card: its label line (name, Define, pin) and its HTML
// source editor. The text comes in through `text`; every edit goes out
// through `edited(text)`, and the owner writes it back.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    id: field

    property string label: ""
    property string text: ""
    property string placeholder: ""
    property bool pinnable: false
    property bool pinned: false
    property bool showDefine: false
    property bool defineEnabled: false
    property bool defining: false
    signal edited(string text)
    signal pinToggled()
    signal defineRequested()

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Text {
            text: field.label
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        AbstractButton {
            id: define
            objectName: "defineButton"
            visible: field.showDefine
            enabled: field.defineEnabled
            opacity: field.defining ? 0.5 : 1
            implicitWidth: defineLabel.implicitWidth + 16
            implicitHeight: 22
            ToolTip.visible: hovered
            ToolTip.text: "Fill the next field from a dictionary"
            onClicked: field.defineRequested()
            background: Rectangle {
                radius: height / 2
                color: define.hovered ? TravikColor.surfaceFillStrong : "transparent"
                border.width: 1
                border.color: TravikColor.surfaceStroke
            }
            contentItem: Text {
                id: defineLabel
                text: field.defining ? "Defining..." : "Define"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TravikFont.label11Semibold
                color: TravikColor.accentLight
            }
        }
        Item { Layout.fillWidth: true }
        PinButton {
            objectName: "pin_" + field.label
            visible: field.pinnable
            pinned: field.pinned
            onClicked: field.pinToggled()
        }
    }

    TravikTextArea {
        id: editor
        objectName: "fieldEditor"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(100, implicitHeight)
        placeholderText: field.placeholder
        font: TravikFont.captionMono
        textFormat: TextEdit.PlainText
        text: field.text
        onTextChanged: if (text !== field.text) field.edited(text)
    }
}
