import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Travik.UI

// The save dialog: the folder shown with its folders and matching files,
// and the name to save under. The name may be a bare name, a path relative
// to the folder shown, an absolute path or one starting with "~" (read by
// SavePaths); Save is enabled as soon as a name is there, whatever the
// folder holds, an empty folder too. A name that is a folder opens it, and
// Save asks once more before replacing a file. The folder's path can be
// typed too (Ctrl+L), a file's path there picks the folder and the name.
// Screens use it like Qt's FileDialog: set currentFolder and selectedFile,
// open(), read selectedFile on accepted(); Escape or Cancel rejects. While
// it shows it holds the keyboard, which goes back to the control that
// opened it when it closes.
Dialog {
    id: dialog

    property string acceptLabel: "Save"
    // The extension given to a name typed without one, without its dot.
    property string defaultSuffix: ""
    // "Travik deck (*.travik)": the first filter's patterns pick the files shown.
    property var nameFilters: []
    property url currentFolder
    property url selectedFile
    // Why the typed name cannot be saved; "" when nothing is wrong.
    property string problem: ""
    // The file Save replaces when pressed again; "" until one is asked about.
    property url confirmedReplace
    readonly property var globs: {
        const filter = nameFilters.length > 0 ? String(nameFilters[0]) : ""
        const patterns = /\(([^)]*)\)/.exec(filter)
        return patterns ? patterns[1].split(" ").filter(p => p !== "") : ["*"]
    }
    readonly property bool hasName: nameField.text.trim() !== ""
    property string offeredName: ""

    objectName: "travikSaveDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, parent ? parent.width - 48 : 640)
    height: Math.min(560, parent ? parent.height - 48 : 560)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 20

    onAboutToShow: {
        currentFolder = SavePaths.startFolder(currentFolder)
        folderField.text = SavePaths.pathOf(currentFolder)
        offeredName = selectedFile.toString() !== "" ? SavePaths.nameOf(selectedFile) : ""
        nameField.text = offeredName
        problem = ""
        confirmedReplace = ""
    }
    onOpened: {
        nameField.forceActiveFocus()
        // The name without its extension is selected, ready to be typed over.
        const dot = nameField.text.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : nameField.text.length)
    }
    onCurrentFolderChanged: folderField.text = SavePaths.pathOf(currentFolder)

    function openFolder(url) {
        currentFolder = url
        problem = ""
        confirmedReplace = ""
    }
    // Save: the typed name read against the folder shown.
    function save() {
        if (!hasName) return
        const target = SavePaths.resolve(currentFolder, nameField.text, defaultSuffix)
        if (target.kind === "folder") {
            openFolder(target.url)
            nameField.text = offeredName
            nameField.forceActiveFocus()
            return
        }
        if (target.kind === "problem") {
            problem = target.problem
            return
        }
        if (target.exists && String(confirmedReplace) !== String(target.url)) {
            confirmedReplace = target.url
            problem = "\u201c" + target.name + "\u201d already exists there. Press " + replaceLabel + " to replace it."
            return
        }
        selectedFile = target.url
        currentFolder = target.folder
        accept()
    }
    readonly property string replaceLabel: "Replace"
    // The folder bar: a folder opens, a file's path picks its folder and name.
    function goTo(typed) {
        if (typed.trim() === "") return
        const target = SavePaths.resolve(currentFolder, typed, "")
        if (target.kind === "folder") {
            openFolder(target.url)
        } else if (target.kind === "file") {
            openFolder(target.folder)
            nameField.text = target.name
        } else {
            problem = target.problem
            return
        }
        nameField.forceActiveFocus()
    }

    // Tab and Shift+Tab go through the entries in the order shown, whichever
    // order the list made their rows in and whether or not they are made
    // yet: on from the folder bar to the first, from the last to the name,
    // and back the other way. False when there is no entry to go to.
    function focusEntry(index, reason) {
        if (index < 0 || index >= entries.count) return false
        entries.positionViewAtIndex(index, ListView.Contain)
        entries.forceLayout()
        const row = entries.itemAtIndex(index)
        if (row) row.forceActiveFocus(reason)
        return row !== null
    }
    function stepFromEntry(index, backward) {
        const reason = backward ? Qt.BacktabFocusReason : Qt.TabFocusReason
        if (focusEntry(index + (backward ? -1 : 1), reason)) return
        (backward ? folderField : nameField).forceActiveFocus(reason)
    }

    Overlay.modal: Rectangle { color: TravikColor.black60 }
    // The title is drawn in the content, in the tokens' type.
    header: null

    background: Rectangle {
        radius: TravikRadius.lg
        color: TravikColor.backgroundIndigo
        border.width: 1
        border.color: TravikColor.white9
    }

    contentItem: FocusTrap {
        objectName: "saveDialogContent"
        Keys.onEscapePressed: dialog.reject()

        Shortcut {
            sequence: "Ctrl+L"
            enabled: dialog.visible
            onActivated: {
                folderField.forceActiveFocus()
                folderField.selectAll()
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: TravikSpacing.md

            Text {
                objectName: "saveDialogTitle"
                Layout.fillWidth: true
                visible: text !== ""
                text: dialog.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                ToolbarIconButton {
                    objectName: "saveDialogUpButton"
                    systemImage: "arrow.up"
                    text: "Up one folder"
                    enabled: String(SavePaths.parentFolder(dialog.currentFolder)) !== String(dialog.currentFolder)
                    onClicked: dialog.openFolder(SavePaths.parentFolder(dialog.currentFolder))
                }
                TravikTextField {
                    id: folderField
                    objectName: "saveFolderField"
                    Layout.fillWidth: true
                    Accessible.name: "Folder"
                    onAccepted: dialog.goTo(text)
                    Keys.onTabPressed: function(event) {
                        event.accepted = (event.modifiers & Qt.ShiftModifier) === 0
                                         && dialog.focusEntry(0, Qt.TabFocusReason)
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 10
                color: TravikColor.white5
                border.width: 1
                border.color: TravikColor.white9
                clip: true

                ListView {
                    id: entries
                    objectName: "saveDialogEntries"
                    anchors.fill: parent
                    anchors.margins: TravikSpacing.xs
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: TravikScrollBar { policy: ScrollBar.AsNeeded }
                    model: FolderListModel {
                        id: folderModel
                        folder: dialog.currentFolder
                        nameFilters: dialog.globs
                        showDirsFirst: true
                        showDotAndDotDot: false
                        caseSensitive: false
                    }
                    delegate: KeyboardButton {
                        id: entry
                        required property int index
                        required property string fileName
                        required property url fileUrl
                        required property bool fileIsDir
                        objectName: "saveDialogEntry_" + fileName
                        width: ListView.view.width
                        implicitHeight: 32
                        hoverEnabled: true
                        text: fileName
                        Accessible.role: Accessible.Button
                        Accessible.name: (fileIsDir ? "Folder " : "File ") + fileName
                        focusRingRadius: 6
                        Keys.onTabPressed: function(event) {
                            dialog.stepFromEntry(index, (event.modifiers & Qt.ShiftModifier) !== 0)
                        }
                        Keys.onBacktabPressed: dialog.stepFromEntry(index, true)
                        onClicked: {
                            if (fileIsDir) {
                                dialog.openFolder(fileUrl)
                            } else {
                                nameField.text = fileName
                                dialog.confirmedReplace = ""
                            }
                        }
                        background: Rectangle {
                            radius: 6
                            color: entry.hovered ? TravikColor.white9 : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: TravikSpacing.sm
                            SymbolIcon {
                                Layout.leftMargin: TravikSpacing.sm
                                name: entry.fileIsDir ? "folder" : "doc"
                                size: 14
                                color: entry.fileIsDir ? TravikColor.accent : TravikColor.textSecondary
                            }
                            Text {
                                Layout.fillWidth: true
                                text: entry.fileName
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                font: TravikFont.body
                                color: TravikColor.textPrimary
                            }
                        }
                    }
                }
                Text {
                    objectName: "saveDialogEmptyFolder"
                    anchors.centerIn: parent
                    visible: folderModel.status === FolderListModel.Ready && folderModel.count === 0
                    text: "This folder is empty."
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.md
                Text {
                    text: "File name"
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
                TravikTextField {
                    id: nameField
                    objectName: "fileNameTextField"
                    Layout.fillWidth: true
                    Accessible.name: "File name"
                    Keys.onBacktabPressed: function(event) {
                        event.accepted = dialog.focusEntry(entries.count - 1, Qt.BacktabFocusReason)
                    }
                    onTextEdited: {
                        dialog.problem = ""
                        dialog.confirmedReplace = ""
                    }
                    onAccepted: dialog.save()
                }
            }
            Text {
                objectName: "saveDialogProblem"
                Layout.fillWidth: true
                visible: dialog.problem !== ""
                text: dialog.problem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.danger
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.md
                Item { Layout.fillWidth: true }
                DialogActionButton {
                    role: "cancel"
                    text: "Cancel"
                    Layout.preferredWidth: 120
                    onClicked: dialog.reject()
                }
                DialogActionButton {
                    objectName: "saveDialogSaveButton"
                    role: "primary"
                    text: String(dialog.confirmedReplace) !== "" ? dialog.replaceLabel : dialog.acceptLabel
                    enabled: dialog.hasName
                    opacity: enabled ? 1 : TravikColor.disabledOpacity
                    Layout.preferredWidth: 120
                    onClicked: dialog.save()
                }
            }
        }
    }
}
