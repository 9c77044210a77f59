import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A drop-down choice in the text-field frame, with its list on dark glass;
// the focus ring shows while the keyboard is on it.
ComboBox {
    id: control
    objectName: "travikComboBox"
    font: TravikFont.body
    FocusRing { target: control; targetRadius: TravikRadius.md }
    leftPadding: TravikSpacing.lg
    rightPadding: 36
    opacity: enabled ? 1 : TravikColor.disabledOpacity

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: TravikColor.textPrimary
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    indicator: SymbolIcon {
        x: control.width - width - 14
        anchors.verticalCenter: control.verticalCenter
        name: "chevron.down"
        size: 10
        color: TravikColor.textSecondary
    }
    background: TravikFieldBackground { focused: control.visualFocus || control.popup.visible; hovered: control.hovered }

    delegate: TravikMenuItem {
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        highlighted: control.highlightedIndex === index
    }

    popup: Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 12, 320)
        padding: 6
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            ScrollBar.vertical: TravikScrollBar {}
        }
        background: Rectangle {
            radius: TravikRadius.md
            color: TravikColor.backgroundIndigo
            border.width: 1
            border.color: TravikColor.white10
        }
    }
}
