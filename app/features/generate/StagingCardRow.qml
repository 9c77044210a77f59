// One drafted card: select, its number and kind, its sides one line each
// (a cloze card's deletions marked), its picture, and image, edit and
// delete. Editing shows both sides in the card view as they would render,
// beside the text being typed.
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

    readonly property bool isCloze: card.cardType.toLowerCase() === "cloze"
    readonly property string typeLabel: isCloze ? "CLOZE" : card.cardType.toLowerCase() === "mcq" ? "MCQ" : "BASIC"
    readonly property color badgeColor: isCloze ? TravikColor.success
                                      : card.cardType.toLowerCase() === "mcq" ? TravikColor.warning : TravikColor.accent

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: TravikSpacing.md
        anchors.leftMargin: TravikSpacing.lg
        anchors.rightMargin: TravikSpacing.lg
        spacing: TravikSpacing.sm

        // Reading: the controls with the sides between them, one line each;
        // a cloze card's deletions bracketed in the highlight colour.
        RowLayout {
            Layout.fillWidth: true
            visible: !row.editing
            spacing: TravikSpacing.sm
            ToolbarIconButton {
                objectName: "stagedSelectButton"
                systemImage: row.card.selected ? "checkmark.circle.fill" : "circle"
                iconSize: 20
                iconColor: row.card.selected ? TravikColor.accent : TravikColor.textTertiary
                Accessible.name: row.card.selected ? "Deselect card" : "Select card"
                onClicked: row.selectToggled(row.card.id, !row.card.selected)
            }
            Text {
                Layout.preferredWidth: 28
                text: "#" + (row.index + 1)
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            Rectangle {
                objectName: "stagedTypeBadge"
                implicitWidth: typeText.implicitWidth + 2 * TravikSpacing.sm
                implicitHeight: typeText.implicitHeight + 2 * TravikSpacing.xs
                radius: height / 2
                color: Qt.rgba(row.badgeColor.r, row.badgeColor.g, row.badgeColor.b, 0.15)
                border.width: 1
                border.color: Qt.rgba(row.badgeColor.r, row.badgeColor.g, row.badgeColor.b, 0.25)
                Text {
                    id: typeText
                    objectName: "stagedTypeText"
                    anchors.centerIn: parent
                    text: row.typeLabel
                    textFormat: Text.PlainText
                    font: TravikFont.captionBold
                    color: row.badgeColor
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.xs
                Text {
                    objectName: "stagedFront"
                    Layout.fillWidth: true
                    // Escaped card text; only the deletions are marked up.
                    text: TravikText.highlightedTemplateFields(row.card.frontLine, row.isCloze)
                    textFormat: Text.StyledText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: TravikFont.body
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "stagedBack"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: row.card.backLine
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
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
                iconSize: 14
                iconColor: TravikColor.textTertiary
                Accessible.name: row.hasImage ? "Change image" : "Add image from the web"
                onClicked: row.addImageRequested(row.card.id)
            }
            ToolbarIconButton {
                objectName: "stagedEditButton"
                systemImage: "pencil"
                iconSize: 14
                iconColor: TravikColor.textTertiary
                Accessible.name: "Edit card"
                onClicked: {
                    frontEdit.text = row.card.front
                    backEdit.text = row.card.back
                    row.editing = true
                }
            }
            ToolbarIconButton {
                objectName: "stagedDeleteButton"
                systemImage: "trash"
                iconSize: 14
                iconColor: TravikColor.danger
                Accessible.name: "Delete card"
                onClicked: row.deleteRequested(row.card.id)
            }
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
