import QtQuick
import QtQuick.Layouts
import Travik.UI

// A chip, a title and a picker of items on a glass panel. `items` is a list
// of objects; `idRole` and `nameRole` name the fields that identify and
// label them; `selection` is the chosen item's id, changed by the row only
// through selectionPicked(id). With no item matching, the picker shows the
// placeholder.
GlassPanel {
    id: root
    property string icon: ""
    property color tint: TravikColor.accent
    property string title: ""
    property var items: []
    property string idRole: "id"
    property string nameRole: "name"
    property string selection: ""
    property string placeholder: "Choose a deck"
    signal selectionPicked(string id)

    readonly property int selectedIndex: {
        for (let i = 0; i < items.length; ++i) if (items[i][idRole] === selection) return i
        return -1
    }

    implicitHeight: row.implicitHeight + 16
    implicitWidth: row.implicitWidth + 32

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: TravikSpacing.lg
        anchors.rightMargin: TravikSpacing.lg
        anchors.topMargin: TravikSpacing.sm
        anchors.bottomMargin: TravikSpacing.sm
        spacing: TravikSpacing.sm

        TrBrainIconChip { systemName: root.icon; tint: root.tint }
        Text {
            text: root.title
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
            textFormat: Text.PlainText
        }
        Item { Layout.fillWidth: true }
        TravikComboBox {
            id: picker
            objectName: "pickerRowCombo"
            Layout.preferredWidth: 220
            model: root.items.map(item => item[root.nameRole])
            currentIndex: root.selectedIndex
            displayText: currentIndex >= 0 ? currentText : root.placeholder
            Accessible.name: root.title
            onActivated: index => root.selectionPicked(root.items[index][root.idRole])
        }
    }
}
