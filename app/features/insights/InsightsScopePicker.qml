// The chip that chooses the tab's deck scope: "Collection", then the deck
// tree in display-name order, a deck with sub-decks opening a submenu whose
// first entry is the deck itself with everything below it ("(all)"). It
// only reports the chosen deck id (empty for the whole collection).
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: picker

    // The model's scopeMenu: { id, name, children } entries.
    property var entries: []
    property string scopeLabel: "Collection"
    signal selected(string deckId)

    property var built: []
    readonly property alias menu: menu

    objectName: "scopePicker"
    implicitWidth: chip.implicitWidth
    implicitHeight: chip.implicitHeight

    onEntriesChanged: rebuild()
    Component.onCompleted: rebuild()

    ScaleButton {
        id: chip
        objectName: "scopeChip"
        leftPadding: 14
        rightPadding: 14
        topPadding: TravikSpacing.sm
        bottomPadding: TravikSpacing.sm
        Accessible.name: "Insights scope"
        Accessible.description: picker.scopeLabel
        onClicked: menu.open()
        background: Rectangle {
            radius: height / 2
            color: TravikColor.surfaceFill
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
        }
        contentItem: Row {
            spacing: TravikSpacing.xs
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "line.3.horizontal.decrease.circle"
                size: 12
                color: TravikColor.textSecondary
            }
            Text {
                objectName: "scopeLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: picker.scopeLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 260)
                font: TravikFont.captionBold
                color: TravikColor.textSecondary
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.up.chevron.down"
                size: 10
                color: TravikColor.textSecondary
            }
        }
    }

    TravikMenu {
        id: menu
        objectName: "scopeMenu"
        y: chip.height + 4
        TravikMenuItem {
            objectName: "scopeItem_Collection"
            text: "Collection"
            onTriggered: picker.selected("")
        }
    }

    Component { id: itemComponent; TravikMenuItem {} }
    Component { id: subMenuComponent; TravikMenu {} }
    Component { id: separatorComponent; MenuSeparator {} }

    // The deck entries below "Collection", rebuilt whenever the list changes.
    function rebuild() {
        for (const old of built) {
            if (old instanceof Menu) menu.removeMenu(old)
            else menu.removeItem(old)
        }
        const added = []
        if (entries && entries.length > 0) {
            const divider = separatorComponent.createObject(picker)
            menu.addItem(divider)
            added.push(divider)
            for (const entry of entries) added.push(addEntry(menu, entry))
        }
        built = added
    }

    function addLeaf(target, text, deckId) {
        const item = itemComponent.createObject(picker, { text: text, objectName: "scopeItem_" + text })
        item.triggered.connect(function() { picker.selected(deckId) })
        target.addItem(item)
        return item
    }

    // A deck without sub-decks is an entry; one with them a submenu of
    // "<name> (all)", a divider and its sub-decks, to any depth.
    function addEntry(target, entry) {
        const children = entry.children || []
        if (children.length === 0) return addLeaf(target, entry.name, entry.id)
        const sub = subMenuComponent.createObject(picker, { title: entry.name, objectName: "scopeMenu_" + entry.name })
        addLeaf(sub, entry.name + " (all)", entry.id)
        sub.addItem(separatorComponent.createObject(picker))
        for (const child of children) addEntry(sub, child)
        target.addMenu(sub)
        return sub
    }
}
