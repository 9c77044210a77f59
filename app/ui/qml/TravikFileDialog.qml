import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Travik.UI

// Qt's own file dialog with its path bar in the colour tokens. The Basic
// style draws that bar on white, where the light text of its folder
// buttons can hardly be read on the dark theme, and its separators in the
// button shade, which vanishes on a dark bar. Each time the dialog shows,
// its bar takes the field colours instead.
FileDialog {
    id: dialog

    onVisibleChanged: if (visible) tintPathBars()

    // The path bars of the file dialogs in the dialog's window (its own
    // among them, once it shows).
    function pathBars() {
        const window = dialog.parentWindow
        const stack = window && window.contentItem ? [window.contentItem.parent || window.contentItem] : []
        const bars = []
        while (stack.length > 0) {
            const node = stack.pop()
            if (String(node).indexOf("FolderBreadcrumbBar") >= 0) bars.push(node)
            else for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return bars
    }
    function tintPathBars() {
        for (const bar of pathBars()) {
            if (bar.background) {
                bar.background.color = TravikColor.backgroundIndigo
                bar.background.border.color = TravikColor.white9
            }
            // The bar makes its separators anew for each folder.
            const crumbs = bar.contentItem ? bar.contentItem.contentItem : null
            if (!crumbs) continue
            tintSeparators(crumbs)
            if (watchedCrumbs.indexOf(crumbs) >= 0) continue
            watchedCrumbs.push(crumbs)
            // The bar may outlive this dialog (its window going away).
            crumbs.childrenChanged.connect(function() { if (dialog) dialog.tintSeparators(crumbs) })
        }
    }
    function tintSeparators(crumbs) {
        for (let i = 0; i < crumbs.children.length; ++i) {
            const item = crumbs.children[i]
            if (String(item).indexOf("IconImage") >= 0) item.color = TravikColor.textMuted
        }
    }
    property var watchedCrumbs: []
}
