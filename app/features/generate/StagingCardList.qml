// The drafted cards as a list of their own, scrolled on its own: only the
// rows in sight (and a little around them) are built, so hundreds of drafts
// cost what a screenful costs, in memory and in the turn that lists them.
// A change of one draft redraws its row only.
import QtQuick
import QtQuick.Controls.Basic
import QtWebEngine
import Travik.UI

ListView {
    id: list
    // The rows' profile and media folder, for their previews and pictures.
    required property WebEngineProfile profile
    property string mediaDir: ""
    // The tallest the list grows before it scrolls.
    property real maximumHeight: 560
    signal editSaved(string id, string front, string back, bool selected)
    signal deleteRequested(string id)
    signal selectToggled(string id, string front, string back, bool selected)
    signal addImageRequested(string id)
    // The texts of the edits open in rows, by draft id: a row scrolled far out
    // of sight is destroyed, and built again it resumes its edit from here.
    property var openEdits: ({})

    // Scrolls the list so that `item`, when it lies in one of its rows, is in
    // sight (as much of it as fits, its top first).
    function reveal(item) {
        let inside = false
        for (let node = item; node && !inside; node = node.parent) inside = node === list.contentItem
        if (!inside) return
        const top = item.mapToItem(list.contentItem, 0, 0).y
        const bottom = top + item.height
        const last = list.originY + Math.max(0, list.contentHeight - list.height)
        if (top < list.contentY) list.contentY = Math.max(list.originY, top)
        else if (bottom > list.contentY + list.height)
            list.contentY = Math.max(list.originY, Math.min(last, top, bottom - list.height))
    }

    objectName: "stagedCardList"
    implicitHeight: Math.min(contentHeight, maximumHeight)
    clip: true
    spacing: TravikSpacing.sm
    cacheBuffer: 320
    // No current row: it would stay built wherever the list is scrolled.
    currentIndex: -1
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: TravikScrollBar {}
    Accessible.role: Accessible.List
    Accessible.name: "Generated cards"

    delegate: StagingCardRow {
        required property var model
        width: ListView.view.width
        card: model
        profile: list.profile
        mediaDir: list.mediaDir
        onEditSaved: (id, front, back) => list.editSaved(id, front, back, card.selected)
        onDeleteRequested: id => list.deleteRequested(id)
        onSelectToggled: (id, selected) => list.selectToggled(id, card.front, card.back, selected)
        onAddImageRequested: id => list.addImageRequested(id)
        onEditTextsChanged: (id, front, back) => list.openEdits[id] = { front: front, back: back }
        onEditingChanged: if (!editing) delete list.openEdits[card.id]
        Component.onCompleted: {
            const open = list.openEdits[card.id]
            if (open) resumeEdit(open.front, open.back)
        }
    }

    // A row that Tab reaches scrolls into sight, so the rows past it get
    // built and Tab goes on through them.
    Connections {
        target: list.Window.window
        function onActiveFocusItemChanged() {
            for (let node = list.Window.activeFocusItem; node; node = node.parent) {
                if (node.parent !== list.contentItem) continue
                if (node.objectName === "stagedCardRow") list.positionViewAtIndex(node.index, ListView.Contain)
                return
            }
        }
    }
}
