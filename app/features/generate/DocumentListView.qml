// The uploaded sources, newest first, each with its kind, size and a
// delete control. Names are outside text: plain only.
import QtQuick
import QtQuick.Layouts
import Travik.UI

Column {
    id: list
    property var documents: []
    signal deleteRequested(string id)

    objectName: "documentList"
    spacing: 6

    function sizeText(bytes) {
        if (bytes >= 1048576) return (bytes / 1048576).toFixed(1) + " MB"
        if (bytes >= 1024) return Math.round(bytes / 1024) + " KB"
        return bytes + " B"
    }

    Repeater {
        model: list.documents
        delegate: GlassPanel {
            id: row
            required property var modelData
            required property int index
            objectName: "documentRow"
            tier: "light"
            width: list.width
            implicitHeight: rowLayout.implicitHeight + 16
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.filename

            RowLayout {
                id: rowLayout
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 8
                TrBrainIconChip { systemName: "doc.badge.plus"; tint: TravikColor.infoBlue }
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        width: parent.width
                        text: row.modelData.filename
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        width: parent.width
                        text: row.modelData.fileType.toUpperCase() + " · " + list.sizeText(row.modelData.fileSize)
                              + " · " + row.modelData.chunkCount + (row.modelData.chunkCount === 1 ? " part" : " parts")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: TravikFont.footnote
                        color: TravikColor.textTertiary
                    }
                }
                ToolbarIconButton {
                    objectName: "deleteDocumentButton"
                    systemImage: "trash"
                    Accessible.name: "Remove " + row.modelData.filename
                    onClicked: list.deleteRequested(row.modelData.id)
                }
            }
        }
    }
}
