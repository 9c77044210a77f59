// The card's tags: removable chips in a wrapping row ending in a text field.
// While typing, up to five existing tags that contain the text are offered
// right below (in the flow of the page, so a scrolling page never cuts them
// off); Return, Tab (with text) or a click on an offer adds a tag. A click
// anywhere in the box puts the keyboard in its text field.
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI
import Travik.Features.CardEditor

Item {
    id: input

    required property CardEditorViewModel viewModel
    property var suggestions: []
    // The offers appeared: the page may scroll them into view.
    signal suggestionsShown(Item list)
    // Shift+Tab in the text field: back to the fields before.
    signal tabbedOut(bool backward)
    readonly property bool editorShown: visible
    function focusEditor() { field.forceActiveFocus() }

    implicitHeight: box.height + (offerList.visible ? offerList.height + 4 : 0)
    objectName: "tagInput"

    function refreshSuggestions() {
        suggestions = field.text === "" ? [] : viewModel.suggestionsFor(field.text)
    }
    function commit(text) {
        if (viewModel.addTag(text)) field.text = ""
        refreshSuggestions()
    }

    GlassPanel { anchors.fill: box; tier: "medium" }
    // The whole box is the field's target: a click beside the field or on a
    // chip's label types into the field (the chips' close buttons, above,
    // take their own clicks).
    MouseArea {
        objectName: "tagBoxFocus"
        anchors.fill: box
        cursorShape: Qt.IBeamCursor
        onPressed: field.forceActiveFocus()
    }
    Flow {
        id: box
        objectName: "tagBox"
        width: parent.width
        padding: TravikSpacing.sm
        spacing: TravikSpacing.xs
        Repeater {
            model: input.viewModel.tags
            delegate: Rectangle {
                required property string modelData
                objectName: "tagChip_" + modelData
                height: 24
                width: chipRow.implicitWidth + 16
                radius: height / 2
                color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.18)
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: TravikSpacing.xs
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData
                        textFormat: Text.PlainText
                        font: TravikFont.label12Medium
                        color: TravikColor.accentLight
                    }
                    KeyboardButton {
                        objectName: "removeTag"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        Accessible.name: "Remove " + modelData
                        onClicked: input.viewModel.removeTag(modelData)
                        background: Item {}
                        contentItem: SymbolIcon { name: "xmark"; size: 8; bold: true; color: TravikColor.textTertiary }
                    }
                }
            }
        }
        TextField {
            id: field
            objectName: "tagField"
            width: Math.max(80, implicitWidth)
            height: 24
            placeholderText: "Add tag..."
            placeholderTextColor: TravikColor.textMuted
            color: TravikColor.textPrimary
            font: TravikFont.label13
            background: Item {}
            padding: TravikSpacing.xxs
            onTextChanged: input.refreshSuggestions()
            onAccepted: input.commit(text)
            Keys.onTabPressed: function(event) {
                if (text.trim() === "") { event.accepted = false; return }
                input.commit(text)
                event.accepted = true
            }
            Keys.onBacktabPressed: input.tabbedOut(true)
        }
    }

    Item {
        id: offerList
        objectName: "tagSuggestions"
        visible: input.suggestions.length > 0
        anchors { left: box.left; top: box.bottom; topMargin: TravikSpacing.xs }
        width: Math.max(200, offers.implicitWidth)
        height: offers.implicitHeight
        onHeightChanged: if (visible && height > 0) input.suggestionsShown(offerList)
        Rectangle { anchors.fill: parent; radius: 10; color: TravikColor.deepNavy; border.width: 1; border.color: TravikColor.surfaceStroke }
        Column {
            id: offers
            width: parent.width
            Repeater {
                model: input.suggestions
                delegate: AbstractButton {
                    required property string modelData
                    objectName: "suggestion_" + modelData
                    width: offers.width
                    height: 28
                    onClicked: input.commit(modelData)
                    background: Rectangle { color: parent.hovered ? TravikColor.surfaceFillStrong : "transparent"; radius: 6 }
                    contentItem: Text {
                        leftPadding: TravikSpacing.sm
                        text: modelData
                        textFormat: Text.PlainText
                        verticalAlignment: Text.AlignVCenter
                        font: TravikFont.label13
                        color: TravikColor.textPrimary
                    }
                }
            }
        }
    }
}
