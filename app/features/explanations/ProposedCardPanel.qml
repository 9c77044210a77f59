// One proposed card of a fix: its kind, front and back (plain text), and
// while its editor is open, the two texts to edit with "Done" and "Cancel".
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Explanations

GlassPanel {
    id: panel
    property var card: ({})
    property int position: 0
    property bool editing: false
    property RemediationViewModel viewModel: null
    readonly property bool rewrite: card.kind === "rewriteOf"
    readonly property color kindColor: rewrite ? TravikColor.warning : TravikColor.success
    readonly property font capsFont: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
    signal editRequested()
    signal editCancelled()
    signal editSaved(string front, string back)

    objectName: "proposedCardPanel"
    implicitHeight: body.implicitHeight + 32
    Accessible.name: qsTr("Proposed card ") + (position + 1) + ". " + (rewrite ? qsTr("Rewrite of the failing card.") : qsTr("New card."))

    onEditingChanged: if (editing) {
        frontEditor.text = card.front
        backEditor.text = card.back
    }

    ColumnLayout {
        id: body
        x: 16
        y: 16
        width: panel.width - 32
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xs
            Rectangle {
                implicitWidth: badge.implicitWidth + 8
                implicitHeight: badge.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(panel.kindColor.r, panel.kindColor.g, panel.kindColor.b, 0.15)
                Row {
                    id: badge
                    anchors.centerIn: parent
                    spacing: TravikSpacing.xs
                    SymbolIcon { name: panel.rewrite ? "arrow.triangle.2.circlepath" : "plus.circle.fill"; size: 10; color: panel.kindColor }
                    Text {
                        text: panel.rewrite ? qsTr("REWRITE") : qsTr("NEW CARD")
                        textFormat: Text.PlainText
                        font: panel.capsFont
                        color: panel.kindColor
                    }
                }
            }
            Item { Layout.fillWidth: true }
            KeyboardButton {
                objectName: "proposedCardEditButton"
                visible: !panel.editing
                implicitWidth: editRow.implicitWidth + 8
                implicitHeight: 28
                Accessible.name: qsTr("Edit proposed card ") + (panel.position + 1)
                onClicked: panel.editRequested()
                contentItem: Row {
                    id: editRow
                    spacing: TravikSpacing.xs
                    SymbolIcon { name: "pencil"; size: 12; color: TravikColor.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Edit")
                        textFormat: Text.PlainText
                        font: TravikFont.label11Semibold
                        color: TravikColor.accent
                    }
                }
            }
        }

        ColumnLayout {
            visible: !panel.editing
            Layout.fillWidth: true
            spacing: TravikSpacing.xs
            Text { text: qsTr("FRONT"); textFormat: Text.PlainText; font: panel.capsFont; color: TravikColor.textTertiary }
            Text {
                objectName: "proposedCardFront"
                Layout.fillWidth: true
                text: panel.card.front || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TravikColor.surfaceStroke }
            Text { text: qsTr("BACK"); textFormat: Text.PlainText; font: panel.capsFont; color: TravikColor.textTertiary }
            Text {
                objectName: "proposedCardBack"
                Layout.fillWidth: true
                text: panel.card.back || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
        }

        ColumnLayout {
            visible: panel.editing
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            Text { text: qsTr("FRONT"); textFormat: Text.PlainText; font: panel.capsFont; color: TravikColor.textTertiary }
            TravikTextArea {
                id: frontEditor
                objectName: "proposedCardFrontEditor"
                Accessible.name: qsTr("Front text editor")
                Layout.fillWidth: true
                Layout.minimumHeight: 60
                textFormat: TextEdit.PlainText
            }
            Text { text: qsTr("BACK"); textFormat: Text.PlainText; font: panel.capsFont; color: TravikColor.textTertiary }
            TravikTextArea {
                id: backEditor
                objectName: "proposedCardBackEditor"
                Accessible.name: qsTr("Back text editor")
                Layout.fillWidth: true
                Layout.minimumHeight: 60
                textFormat: TextEdit.PlainText
            }
            RowLayout {
                spacing: TravikSpacing.sm
                GlassButton {
                    objectName: "proposedCardDoneButton"
                    text: qsTr("Done")
                    color: TravikColor.accent
                    enabled: panel.viewModel !== null && panel.viewModel.canSaveEdit(frontEditor.text)
                    onClicked: panel.editSaved(frontEditor.text, backEditor.text)
                }
                KeyboardButton {
                    objectName: "proposedCardCancelButton"
                    implicitWidth: cancelText.implicitWidth + 16
                    implicitHeight: 32
                    onClicked: panel.editCancelled()
                    contentItem: Text {
                        id: cancelText
                        text: qsTr("Cancel")
                        textFormat: Text.PlainText
                        verticalAlignment: Text.AlignVCenter
                        font: TravikFont.body
                        color: TravikColor.textSecondary
                    }
                }
            }
        }
    }
}
