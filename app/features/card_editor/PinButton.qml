// Keeps a field (or the tags) between rapid adds: a pin, filled and in the
// light accent while on.
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

KeyboardButton {
    id: button

    property bool pinned: false
    // What the pin keeps, as the label names it ("Front", "Tags").
    property string fieldName: ""

    implicitWidth: 22
    implicitHeight: 22
    Accessible.name: (pinned ? "Unfreeze " : "Freeze ") + fieldName
    ToolTip.visible: hovered
    ToolTip.text: "Keep after save"

    background: Item {}
    contentItem: SymbolIcon {
        objectName: "pinSymbol"
        name: button.pinned ? "pin.fill" : "pin"
        size: TravikFont.label11.pixelSize
        color: button.pinned ? TravikColor.accentLight : TravikColor.textTertiary
    }
}
