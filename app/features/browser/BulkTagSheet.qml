import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// "Tag Cards": create a tag and add it, add an existing tag, or remove one
// that selected cards carry. Each action closes the sheet; "Done" only
// closes it. Tag names are outside text: plain text only.
// availableTags, removableTags: lists of { id, name }.
TravikSheet {
    id: sheet

    property int selectedCount: 0
    property var availableTags: []
    property var removableTags: []
    // Texts worked out by the view model: (count) -> subtitle,
    // (applied, count) -> status, (name, applied, count) -> accessibility.
    property var subtitleFor: function(count) { return "" }
    property var statusFor: function(applied, count) { return "" }
    property var accessibilityFor: function(name, applied, count) { return name }

    signal applyRequested(string tagId)
    signal createRequested(string name)
    signal removeRequested(string tagId)

    objectName: "bulkTagSheet"
    title: "Tag Cards"
    minimumWidth: 420
    maximumWidth: 520

    function isApplied(tagId) {
        for (const tag of removableTags) if (tag.id === tagId) return true
        return false
    }
    function create() {
        const name = nameField.text.trim()
        if (name === "") return
        createRequested(name)
        nameField.text = ""
        nameField.focus = false
        close()
    }

    onOpened: nameField.text = ""

    Column {
        width: Math.max(sheet.availableWidth, 372)
        spacing: TravikSpacing.lg

        Item {
            width: parent.width
            height: done.implicitHeight
            Text {
                objectName: "tagSheetSubtitle"
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.subtitleFor(sheet.selectedCount)
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            ScaleButton {
                id: done
                objectName: "tagSheetDone"
                anchors.right: parent.right
                text: "Done"
                onClicked: sheet.close()
                contentItem: Text {
                    text: "Done"
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: TravikColor.textSecondary
                }
            }
        }

        GlassPanel {
            tier: "light"
            width: parent.width
            height: newRow.implicitHeight + 24
            Row {
                id: newRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                          leftMargin: TravikSpacing.md; rightMargin: TravikSpacing.md }
                spacing: TravikSpacing.sm
                BrowserIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "tag"
                    color: TravikColor.textTertiary
                }
                TravikTextField {
                    id: nameField
                    objectName: "newTagField"
                    width: newRow.width - createButton.width - 30
                    placeholderText: "New tag name"
                    onAccepted: sheet.create()
                }
                ScaleButton {
                    id: createButton
                    objectName: "createAndAddTag"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: nameField.text.trim() !== ""
                    text: "Create & Add"
                    onClicked: sheet.create()
                    contentItem: Text {
                        text: "Create & Add"
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: createButton.enabled ? TravikColor.accent : TravikColor.textMuted
                    }
                }
            }
        }

        Text {
            visible: sheet.availableTags.length === 0
            text: "No tags yet \u2014 create one above."
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }

        Column {
            visible: sheet.availableTags.length > 0
            width: parent.width
            spacing: TravikSpacing.xs
            Text {
                text: "EXISTING TAGS"
                textFormat: Text.PlainText
                font.family: TravikFont.label10Bold.family
                font.pixelSize: TravikFont.label10Bold.pixelSize
                font.bold: true
                font.letterSpacing: 1.2
                color: TravikColor.textTertiary
            }
            Repeater {
                model: sheet.availableTags
                delegate: TapPulse {
                    id: applyRowPulse
                    required property var modelData
                    objectName: "applyTagPulse_" + modelData.id
                    width: parent.width
                    height: applyRow.implicitHeight
                    KeyboardButton {
                        id: applyRow
                        readonly property var modelData: applyRowPulse.modelData
                        readonly property bool applied: sheet.isApplied(modelData.id)
                        objectName: "applyTag_" + modelData.id
                        anchors.fill: parent
                        text: modelData.name
                        Accessible.name: sheet.accessibilityFor(modelData.name, applied, sheet.selectedCount)
                        onClicked: {
                            sheet.applyRequested(modelData.id)
                            sheet.close()
                        }
                        background: GlassPanel { tier: "light" }
                        contentItem: Row {
                            leftPadding: TravikSpacing.lg
                            rightPadding: TravikSpacing.lg
                            topPadding: TravikSpacing.sm
                            bottomPadding: TravikSpacing.sm
                            spacing: TravikSpacing.sm
                            BrowserIcon { anchors.verticalCenter: parent.verticalCenter; name: "tag.fill"; size: 12; color: TravikColor.accent }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: applyRow.width - 32 - 20 - statusText.width - 40
                                text: applyRow.modelData.name
                                textFormat: Text.PlainText
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                id: statusText
                                anchors.verticalCenter: parent.verticalCenter
                                text: sheet.statusFor(applyRow.applied, sheet.selectedCount)
                                textFormat: Text.PlainText
                                font: TravikFont.label11
                                color: TravikColor.textTertiary
                            }
                            BrowserIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: applyRow.applied ? "checkmark.circle.fill" : "plus.circle"
                                size: 14
                                color: applyRow.applied ? TravikColor.accent : TravikColor.textTertiary
                            }
                        }
                    }
                }
            }
        }

        Column {
            visible: sheet.removableTags.length > 0
            width: parent.width
            spacing: TravikSpacing.xs
            Text {
                text: "REMOVE FROM SELECTION"
                textFormat: Text.PlainText
                font.family: TravikFont.label10Bold.family
                font.pixelSize: TravikFont.label10Bold.pixelSize
                font.bold: true
                font.letterSpacing: 1.2
                color: TravikColor.textTertiary
            }
            Repeater {
                model: sheet.removableTags
                delegate: TapPulse {
                    id: removeRowPulse
                    required property var modelData
                    objectName: "removeTagPulse_" + modelData.id
                    width: parent.width
                    height: removeRow.implicitHeight
                    KeyboardButton {
                        id: removeRow
                        readonly property var modelData: removeRowPulse.modelData
                        objectName: "removeTag_" + modelData.id
                        anchors.fill: parent
                        text: modelData.name
                        Accessible.name: "Remove tag " + modelData.name
                        onClicked: {
                            sheet.removeRequested(modelData.id)
                            sheet.close()
                        }
                        background: GlassPanel { tier: "light" }
                        contentItem: Row {
                            leftPadding: TravikSpacing.lg
                            rightPadding: TravikSpacing.lg
                            topPadding: TravikSpacing.sm
                            bottomPadding: TravikSpacing.sm
                            spacing: TravikSpacing.sm
                            BrowserIcon { anchors.verticalCenter: parent.verticalCenter; name: "tag.slash"; size: 12; color: TravikColor.danger }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: removeRow.width - 32 - 60
                                text: removeRow.modelData.name
                                textFormat: Text.PlainText
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            BrowserIcon { anchors.verticalCenter: parent.verticalCenter; name: "minus.circle"; size: 14; color: TravikColor.textTertiary }
                        }
                    }
                }
            }
        }
    }
}
