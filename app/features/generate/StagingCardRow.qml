// One drafted card: its number, kind, both sides as plain text, and
// select, edit and delete. Editing shows both sides in the card view as
// they would render, beside the text being typed.
import QtQuick
import QtQuick.Layouts
import QtWebEngine
import Travik.UI
import Travik.CardView

GlassPanel {
    id: row
    required property var card
    required property int index
    required property WebEngineProfile profile
    required property string mediaDir
    property bool editing: false
    signal editSaved(string id, string front, string back)
    signal deleteRequested(string id)
    signal selectToggled(string id, bool selected)
    signal addImageRequested(string id)
    // The texts of an open edit as they are typed (also when the edit opens).
    signal editTextsChanged(string id, string front, string back)

    // Opens the edit with texts typed before (a row built again after it was
    // scrolled far out of sight).
    function resumeEdit(front, back) {
        frontEdit.text = front
        backEdit.text = back
        editing = true
    }
    onEditingChanged: if (editing) editTextsChanged(card.id, frontEdit.text, backEdit.text)
    readonly property bool hasImage: (card.imageFile || "") !== ""

    objectName: "stagedCardRow"
    tier: "light"
    opacity: card.selected ? 1 : 0.6
    implicitHeight: content.implicitHeight + 24
    Accessible.role: Accessible.ListItem
    Accessible.name: "Card " + (index + 1) + ", " + typeName + ", " + (card.selected ? "selected" : "not selected")
    // The type as a screen reader says it (the exact stored type, as the
    // badge's is not).
    readonly property string typeName: card.cardType === "cloze" ? "Cloze" : card.cardType === "mcq" ? "Multiple Choice" : "Basic"

    readonly property string typeLabel: card.cardType.toLowerCase() === "cloze" ? "CLOZE"
                                      : card.cardType.toLowerCase() === "mcq" ? "MCQ" : "BASIC"

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: TravikSpacing.md
        spacing: TravikSpacing.sm

        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            ToolbarIconButton {
                objectName: "stagedSelectButton"
                systemImage: row.card.selected ? "checkmark.circle.fill" : "circle"
                iconColor: row.card.selected ? TravikColor.success : TravikColor.textTertiary
                Accessible.name: row.card.selected ? "Deselect card" : "Select card"
                onClicked: row.selectToggled(row.card.id, !row.card.selected)
            }
            Text {
                text: "#" + (row.index + 1)
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            Rectangle {
                implicitWidth: typeText.implicitWidth + 12
                implicitHeight: typeText.implicitHeight + 4
                radius: height / 2
                color: TravikColor.surfaceFill
                Text {
                    id: typeText
                    anchors.centerIn: parent
                    text: row.typeLabel
                    textFormat: Text.PlainText
                    font: TravikFont.captionBold
                    color: TravikColor.accentLight
                }
            }
            Item { Layout.fillWidth: true }
            TravikMediaImage {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                visible: row.hasImage
                clip: true
                src: row.hasImage ? row.card.imageFile : ""
                mediaDirectory: row.mediaDir
                Accessible.ignored: true
            }
            ToolbarIconButton {
                objectName: "stagedImageButton"
                systemImage: row.hasImage ? "photo.on.rectangle.angled" : "photo.badge.plus"
                iconColor: TravikColor.textTertiary
                Accessible.name: row.hasImage ? "Change image" : "Add image from the web"
                onClicked: row.addImageRequested(row.card.id)
            }
            ToolbarIconButton {
                objectName: "stagedEditButton"
                systemImage: "pencil"
                Accessible.name: "Edit card"
                onClicked: {
                    frontEdit.text = row.card.front
                    backEdit.text = row.card.back
                    row.editing = !row.editing
                }
            }
            ToolbarIconButton {
                objectName: "stagedDeleteButton"
                systemImage: "trash"
                iconColor: TravikColor.danger
                Accessible.name: "Delete card"
                onClicked: row.deleteRequested(row.card.id)
            }
        }

        // Reading: the sides as plain text.
        Text {
            objectName: "stagedFront"
            Layout.fillWidth: true
            visible: !row.editing
            text: row.card.frontLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "stagedBack"
            Layout.fillWidth: true
            visible: !row.editing && text !== ""
            text: row.card.backLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            font: TravikFont.body
            color: TravikColor.textSecondary
        }

        // Editing: each side's text beside its rendered preview.
        GridLayout {
            Layout.fillWidth: true
            visible: row.editing
            columns: row.width > 640 ? 2 : 1
            columnSpacing: TravikSpacing.sm
            rowSpacing: TravikSpacing.sm
            Text { text: "FRONT"; textFormat: Text.PlainText; font: TravikFont.captionBold; color: TravikColor.textTertiary; Layout.columnSpan: parent.columns }
            TravikTextArea {
                id: frontEdit
                objectName: "stagedFrontEdit"
                onTextChanged: if (row.editing) row.editTextsChanged(row.card.id, text, backEdit.text)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.minimumHeight: 80
                Accessible.name: "Front"
            }
            Loader {
                objectName: "stagedFrontPreview"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: item ? Math.min(Math.max(item.contentHeight, 80), 240) : 80
                active: row.editing
                sourceComponent: CardWebView {
                    profile: row.profile
                    mediaDir: row.mediaDir
                    content: ({ html: frontEdit.text, isFront: true, occlusion: false })
                }
            }
            Text { text: "BACK"; textFormat: Text.PlainText; font: TravikFont.captionBold; color: TravikColor.textTertiary; Layout.columnSpan: parent.columns }
            TravikTextArea {
                id: backEdit
                objectName: "stagedBackEdit"
                onTextChanged: if (row.editing) row.editTextsChanged(row.card.id, frontEdit.text, text)
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.minimumHeight: 80
                Accessible.name: "Back"
            }
            Loader {
                objectName: "stagedBackPreview"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: item ? Math.min(Math.max(item.contentHeight, 80), 240) : 80
                active: row.editing
                sourceComponent: CardWebView {
                    profile: row.profile
                    mediaDir: row.mediaDir
                    content: ({ html: backEdit.text, isFront: false, occlusion: false })
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: row.editing
            spacing: TravikSpacing.sm
            Item { Layout.fillWidth: true }
            GlassButton {
                objectName: "stagedEditCancel"
                text: "Cancel"
                color: TravikColor.surfaceFillStrong
                onClicked: row.editing = false
            }
            GlassButton {
                objectName: "stagedEditDone"
                text: "Done"
                onClicked: {
                    row.editSaved(row.card.id, frontEdit.text, backEdit.text)
                    row.editing = false
                }
            }
        }
    }
}
