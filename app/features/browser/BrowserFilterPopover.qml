import QtQuick
import QtQuick.Controls.Basic
import Travik.UI
import Travik.Features.Browser

// The filters beyond the state chips: SPECIAL (a single choice a second tap
// clears), TOPIC and TYPE from the knowledge index (only once it is built),
// DECK (one deck, a second tap clears) and TAGS (any number). It never
// changes its own inputs: every tap goes to the view model, whose new
// values come back here.
Popup {
    id: popover

    // The filters it sets, and the tags, index names and decks it offers.
    required property BrowserSearchViewModel search
    required property BrowserLookupsViewModel lookups
    property string topicQuery: ""

    readonly property var specialOptions: {
        const options = [{ label: "Bookmarked", value: "bookmarked" }, { label: "Flagged", value: "flagged" },
                         { label: "Suspended", value: "suspended" }, { label: "Leech", value: "leech" }]
        if (lookups.kbIndexed) options.push({ label: "Formula", value: "formula" })
        return options
    }
    // Reads topicNames so that the list follows the index once it has loaded
    // (a bare read would be compiled away, and with it the dependency).
    readonly property var shownTopics: lookups.topicNames.length > 0 ? lookups.filteredTopics(topicQuery) : []

    objectName: "browserFilterPopover"
    width: 300
    height: Math.min(scroller.contentHeight + 32, 460)
    padding: TravikSpacing.lg
    onOpened: topicQuery = ""
    background: Rectangle {
        radius: TravikRadius.lg
        color: TravikColor.backgroundIndigo
        border.width: 1
        border.color: TravikColor.white10
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font.family: TravikFont.label10Bold.family
        font.pixelSize: TravikFont.label10Bold.pixelSize
        font.bold: true
        font.letterSpacing: 1.2
        color: TravikColor.textTertiary
    }

    component OptionRow: ScaleButton {
        id: option
        property string label: ""
        property string glyph: ""
        property bool selected: false
        width: parent ? parent.width : 0
        leftPadding: TravikSpacing.sm
        rightPadding: TravikSpacing.sm
        topPadding: TravikSpacing.xs
        bottomPadding: TravikSpacing.xs
        text: label
        Accessible.checked: selected
        background: Rectangle {
            radius: 10
            color: option.selected ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.12)
                                   : "transparent"
        }
        contentItem: Row {
            spacing: TravikSpacing.sm
            BrowserIcon {
                visible: option.glyph !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: option.glyph
                size: 10
                color: option.selected ? TravikColor.accent : TravikColor.textTertiary
            }
            Text {
                width: option.availableWidth - 30 - (option.glyph !== "" ? 18 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: option.label
                textFormat: Text.PlainText
                font: TravikFont.body
                color: option.selected ? TravikColor.textPrimary : TravikColor.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            BrowserIcon {
                visible: option.selected
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark"
                size: 12
                color: TravikColor.accent
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        Column {
            id: column
            width: scroller.width
            spacing: TravikSpacing.lg

            Item {
                width: parent.width
                height: Math.max(header.implicitHeight, clearAll.implicitHeight)
                Text {
                    id: header
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Filters"
                    textFormat: Text.PlainText
                    font: TravikFont.titleRounded
                    color: TravikColor.textPrimary
                }
                ScaleButton {
                    id: clearAll
                    objectName: "popoverClearAll"
                    visible: popover.search.activeFilterCount > 0
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    text: "Clear all"
                    Accessible.name: "Clear all filters"
                    onClicked: popover.search.clearFilters()
                    contentItem: Text {
                        text: "Clear all"
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.accent
                    }
                }
            }

            Column {
                width: parent.width
                spacing: TravikSpacing.xs
                Caption { text: "SPECIAL" }
                Repeater {
                    model: popover.specialOptions
                    delegate: OptionRow {
                        required property var modelData
                        objectName: "specialOption_" + modelData.value
                        label: modelData.label
                        selected: popover.search.specialFilter === modelData.value
                        onClicked: popover.search.setSpecialFilter(selected ? "" : modelData.value)
                    }
                }
            }

            Column {
                objectName: "topicSection"
                visible: popover.lookups.kbIndexed && popover.lookups.topicNames.length > 0
                width: parent.width
                spacing: TravikSpacing.xs
                Caption { text: "TOPIC" }
                TravikTextField {
                    objectName: "topicQueryField"
                    visible: popover.lookups.topicNames.length >= 9
                    width: parent.width
                    placeholderText: "Filter topics..."
                    font: TravikFont.footnote
                    text: popover.topicQuery
                    onTextEdited: popover.topicQuery = text
                }
                Repeater {
                    model: popover.shownTopics
                    delegate: OptionRow {
                        required property string modelData
                        objectName: "topicOption_" + modelData
                        label: popover.search.capitalized(modelData)
                        selected: popover.search.selectedTopicFilter === modelData
                        onClicked: popover.search.setTopicFilter(selected ? "" : modelData)
                    }
                }
            }

            Column {
                objectName: "typeSection"
                visible: popover.lookups.kbIndexed && popover.lookups.questionTypeNames.length > 0
                width: parent.width
                spacing: TravikSpacing.xs
                Caption { text: "TYPE" }
                Repeater {
                    model: popover.lookups.questionTypeNames
                    delegate: OptionRow {
                        required property string modelData
                        objectName: "typeOption_" + modelData
                        label: popover.search.capitalized(modelData)
                        selected: popover.search.selectedQuestionTypeFilter === modelData
                        onClicked: popover.search.setQuestionTypeFilter(selected ? "" : modelData)
                    }
                }
            }

            Column {
                objectName: "deckSection"
                visible: popover.lookups.moveDestinations.length > 0
                width: parent.width
                spacing: TravikSpacing.xs
                Caption { text: "DECK" }
                Repeater {
                    model: popover.lookups.moveDestinations
                    delegate: OptionRow {
                        required property var modelData
                        objectName: "deckOption_" + modelData.name
                        label: modelData.name
                        leftPadding: TravikSpacing.sm + TravikSpacing.md * modelData.depth
                        selected: popover.search.selectedDeckId === modelData.id
                        onClicked: popover.search.setDeckFilter(selected ? "" : modelData.id)
                    }
                }
            }

            Column {
                visible: popover.lookups.availableTags.length > 0
                width: parent.width
                spacing: TravikSpacing.xs
                Caption { text: "TAGS" }
                Repeater {
                    model: popover.lookups.availableTags
                    delegate: OptionRow {
                        required property var modelData
                        objectName: "tagOption_" + modelData.id
                        label: modelData.name
                        glyph: "tag.fill"
                        selected: popover.search.selectedTagIds.indexOf(modelData.id) >= 0
                        onClicked: popover.search.toggleTag(modelData.id)
                    }
                }
            }
        }
    }
}
