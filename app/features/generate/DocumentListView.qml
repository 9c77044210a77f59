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
                        text: row.modelData.detail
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
