// The uploaded sources, newest first, each with its file type's icon, size,
// chunks and age, the drafts from it awaiting review, and a delete control.
// Names are outside text: plain only.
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
                anchors.leftMargin: TravikSpacing.md
                anchors.rightMargin: TravikSpacing.sm
                spacing: TravikSpacing.sm
                TrBrainIconChip {
                    objectName: "documentTypeIcon"
                    systemName: row.modelData.icon
                    tint: TravikColor.infoBlue
                }
                Column {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.xxs
                    Text {
                        width: parent.width
                        text: row.modelData.filename
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        objectName: "documentDetail"
                        width: parent.width
                        text: row.modelData.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: TravikFont.footnote
                        color: TravikColor.textTertiary
                    }
                    Item { width: 1; height: 2; visible: pendingBadge.visible }
                    Rectangle {
                        id: pendingBadge
                        objectName: "documentPendingBadge"
                        visible: row.modelData.pendingText !== ""
                        width: pendingRow.implicitWidth + 16
                        height: pendingRow.implicitHeight + 6
                        radius: height / 2
                        color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.15)
                        Row {
                            id: pendingRow
                            anchors.centerIn: parent
                            spacing: TravikSpacing.xs
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "tray.full"
                                size: 10
                                color: TravikColor.warning
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.modelData.pendingText
                                textFormat: Text.PlainText
                                font: Qt.font({ family: TravikFont.label10Bold.family,
                                                pixelSize: TravikFont.label10Bold.pixelSize,
                                                weight: Font.Bold, letterSpacing: 0.5 })
                                color: TravikColor.warning
                            }
                        }
                    }
                }
                ToolbarIconButton {
                    objectName: "deleteDocumentButton"
                    systemImage: "trash"
                    Accessible.name: "Delete " + row.modelData.filename
                    onClicked: list.deleteRequested(row.modelData.id)
                }
            }
        }
    }
}
