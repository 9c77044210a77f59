import QtQuick
import QtQuick.Controls.Basic
import Travik.UI
import Travik.Features.Browser

// The list pane: search, sort and filter controls, the state chips, the
// chips of the filters in force (handed-over cards among them), the count,
// the column header, and by load phase a spinner, the error, the empty state
// or the current page of rows with the page control. Card text, deck names
// and errors are outside text: plain text only.
Item {
    id: panel

    required property BrowserViewModel viewModel
    property string tier: TravikLayout.layoutTier
    property string activeCardId: ""
    readonly property string phase: viewModel.isLoading ? "loading" : viewModel.error !== "" ? "error"
                                    : viewModel.cardCount > 0 ? "content" : "empty"
    readonly property bool showsFilterChips: viewModel.activeFilterCount > 0 || viewModel.handoffCount > 0
    property alias searchField: searchField

    signal cardTapped(string cardId)
    // Press and hold on a row.
    signal cardLongPressed(string cardId)

    objectName: "browserTablePanel"

    component IconButton: ScaleButton {
        id: iconButton
        property string glyph: ""
        property color tint: TravikColor.textTertiary
        implicitWidth: 28
        implicitHeight: 24
        contentItem: BrowserIcon { name: iconButton.glyph; size: 15; color: iconButton.tint }
    }

    component FilterChip: ScaleButton {
        id: chip
        property string label: ""
        property string glyph: ""
        text: label
        Accessible.name: "Remove filter " + label
        leftPadding: 14
        rightPadding: 14
        topPadding: 4
        bottomPadding: 4
        background: Rectangle { radius: height / 2; color: TravikColor.accent }
        contentItem: Row {
            spacing: TravikSpacing.xxs
            BrowserIcon { visible: chip.glyph !== ""; name: chip.glyph; size: 10; color: TravikColor.black; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                textFormat: Text.PlainText
                font: TravikFont.captionBold
                color: TravikColor.black
            }
            BrowserIcon { name: "xmark.circle.fill"; size: 10; color: TravikColor.black; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    component ColumnTitle: Text { textFormat: Text.PlainText; font.family: TravikFont.label10Bold.family; font.pixelSize: TravikFont.label10Bold.pixelSize; font.bold: true; font.letterSpacing: 1.2; color: TravikColor.textTertiary }

    component PageButton: ScaleButton {
        id: pageButton
        property string label: ""
        property string glyph: ""
        opacity: enabled ? 1 : 0.4
        text: label
        contentItem: Row {
            spacing: TravikSpacing.xs
            BrowserIcon { name: pageButton.glyph; size: 13; color: TravikColor.textPrimary; anchors.verticalCenter: parent.verticalCenter }
            Text { text: pageButton.label; textFormat: Text.PlainText; font: TravikFont.label13Semibold; color: TravikColor.textPrimary }
        }
    }
    GlassPanel {
        tier: "light"
        anchors.fill: parent
    }

    Column {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top }

        // Search, sort, filter.
        Item {
            width: parent.width
            height: searchField.implicitHeight + 16
            Row {
                anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 8; bottomMargin: 8 }
                spacing: TravikSpacing.sm
                BrowserIcon { anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; color: TravikColor.textTertiary }
                TravikTextField {
                    id: searchField
                    objectName: "browserSearchField"
                    width: parent.width - 16 - 28 * 3 - 8 * 4
                    placeholderText: "Search cards..."
                    text: panel.viewModel.searchQuery
                    onTextEdited: panel.viewModel.setSearchQuery(text)
                    onAccepted: panel.viewModel.load()
                    rightPadding: clearSearch.visible ? 32 : 16
                    IconButton {
                        id: clearSearch
                        objectName: "clearSearch"
                        visible: searchField.text !== ""
                        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                        glyph: "xmark.circle.fill"
                        text: "Clear search"
                        onClicked: {
                            panel.viewModel.setSearchQuery("")
                            panel.viewModel.load()
                        }
                    }
                }
                IconButton {
                    id: sortButton
                    objectName: "sortButton"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "arrow.up.arrow.down.circle"
                    text: "Sort cards"
                    Accessible.description: panel.viewModel.sortAccessibilityValue
                    ToolTip.visible: hovered
                    ToolTip.text: "Sort by " + panel.viewModel.sortLabel
                    onClicked: sortMenu.popup(sortButton, 0, sortButton.height)
                    TravikMenu {
                        id: sortMenu
                        objectName: "sortMenu"
                        Repeater {
                            model: [{ key: "due_date", label: "Due date" }, { key: "ease_factor", label: "Ease" },
                                    { key: "interval", label: "Interval" }, { key: "lapses", label: "Lapses" },
                                    { key: "created_at", label: "Date added" }]
                            delegate: TravikMenuItem {
                                required property var modelData
                                objectName: "sortItem_" + modelData.key
                                text: modelData.label + (panel.viewModel.sortBy === modelData.key
                                                         ? (panel.viewModel.sortDesc ? "  \u2193" : "  \u2191") : "")
                                onTriggered: panel.viewModel.setSort(modelData.key)
                            }
                        }
                    }
                }
                IconButton {
                    id: filterButton
                    objectName: "filterButton"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "line.3.horizontal.decrease.circle"
                    tint: panel.viewModel.activeFilterCount >= 1 ? TravikColor.accent : TravikColor.textTertiary
                    text: "Filter cards"
                    Accessible.description: panel.viewModel.filterAccessibilityValue
                    ToolTip.visible: hovered
                    ToolTip.text: "Filter cards"
                    onClicked: popover.opened ? popover.close() : popover.open()
                    Rectangle {
                        objectName: "filterBadge"
                        visible: panel.viewModel.activeFilterCount >= 1
                        anchors { right: parent.right; top: parent.top; rightMargin: -4; topMargin: -4 }
                        width: Math.max(badgeText.implicitWidth + 4, height)
                        height: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: TravikColor.accent
                        Accessible.ignored: true
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: panel.viewModel.activeFilterCount
                            textFormat: Text.PlainText
                            font: TravikFont.label10Bold
                            color: TravikColor.black
                        }
                    }
                    BrowserFilterPopover {
                        id: popover
                        viewModel: panel.viewModel
                        x: filterButton.width - width
                        y: filterButton.height + 4
                    }
                }
            }
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: TravikColor.surfaceFill }
        }

        FilterChipBar {
            width: parent.width
            selectedFilter: panel.viewModel.selectedState
            onChosen: function(value) { panel.viewModel.setSelectedState(value) }
        }

        Flickable {
            objectName: "activeFilterChips"
            visible: panel.showsFilterChips
            width: parent.width
            height: visible ? chipRow.implicitHeight + 4 : 0
            contentWidth: chipRow.implicitWidth + 32
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chipRow
                x: 16
                spacing: TravikSpacing.sm
                FilterChip {
                    objectName: "handoffChip"
                    visible: panel.viewModel.handoffCount > 0
                    label: panel.viewModel.handoffChipText
                    onClicked: panel.viewModel.clearHandoff()
                }
                FilterChip {
                    objectName: "specialChip"
                    visible: panel.viewModel.specialFilter !== ""
                    label: panel.viewModel.capitalized(panel.viewModel.specialFilter)
                    onClicked: panel.viewModel.setSpecialFilter("")
                }
                FilterChip {
                    visible: panel.viewModel.selectedTopicFilter !== ""
                    label: panel.viewModel.capitalized(panel.viewModel.selectedTopicFilter)
                    onClicked: panel.viewModel.setTopicFilter("")
                }
                FilterChip {
                    visible: panel.viewModel.selectedQuestionTypeFilter !== ""
                    label: panel.viewModel.capitalized(panel.viewModel.selectedQuestionTypeFilter)
                    onClicked: panel.viewModel.setQuestionTypeFilter("")
                }
                Repeater {
                    model: panel.viewModel.selectedTagIds
                    delegate: FilterChip {
                        required property string modelData
                        glyph: "tag.fill"
                        label: panel.viewModel.tagName(modelData)
                        onClicked: panel.viewModel.toggleTag(modelData)
                    }
                }
                ScaleButton {
                    objectName: "chipsClearAll"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Clear all"
                    Accessible.name: "Clear all filters"
                    onClicked: panel.viewModel.clearFilters()
                    contentItem: Text { text: "Clear all"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.accent }
                }
            }
        }

        // The count, and that the result was cut.
        Item {
            visible: !panel.viewModel.isLoading && panel.viewModel.cardCount > 0
            width: parent.width
            height: visible ? countColumn.implicitHeight + 8 + (panel.tier === "compact" ? 4 : 0) : 0
            Column {
                id: countColumn
                x: 16
                y: 8
                width: parent.width - 32
                Text {
                    objectName: "browserCount"
                    text: panel.viewModel.countText
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
                Text {
                    objectName: "truncatedNote"
                    visible: panel.viewModel.truncated
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Only the first 500 matches are shown. Narrow the search or filters to see the rest."
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.warning
                }
            }
        }

        // A failed bulk action; the list stays.
        Rectangle {
            objectName: "actionErrorBanner"
            visible: panel.viewModel.actionError !== ""
            x: 16
            width: parent.width - 32
            height: visible ? actionErrorText.implicitHeight + 16 : 0
            radius: 10
            color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.08)
            Text {
                id: actionErrorText
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 8 }
                wrapMode: Text.Wrap
                text: "Couldn't change the selected cards: " + panel.viewModel.actionError
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textPrimary
            }
        }

        Rectangle {
            visible: panel.tier !== "compact"
            width: parent.width
            height: visible ? headerRow.implicitHeight + 16 : 0
            color: TravikColor.white2
            Row {
                id: headerRow
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 16; rightMargin: 16 }
                spacing: TravikSpacing.sm
                ColumnTitle { text: "CARD"; width: headerRow.width - 98 - (panel.tier === "regularLarge" ? 148 : 0) - 52 }
                ColumnTitle { text: "STATE"; width: 90 }
                ColumnTitle { visible: panel.tier === "regularLarge"; text: "DECK"; width: 140 }
            }
        }
    }

    Item {
        id: contentArea
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }

        BusyIndicator {
            objectName: "browserLoading"
            visible: panel.phase === "loading"
            running: visible
            anchors.centerIn: parent
            scale: 1.5
        }

        EmptyStateView {
            objectName: "browserError"
            visible: panel.phase === "error"
            anchors.fill: parent
            icon: "exclamationmark.triangle"
            title: "Couldn't load cards"
            bodyText: panel.viewModel.error
            mascotMood: "sad"
            primaryCTA: ({ label: "Try again", systemImage: "arrow.clockwise", action: function() { panel.viewModel.load() } })
        }

        EmptyStateView {
            objectName: "browserEmpty"
            visible: panel.phase === "empty"
            anchors.fill: parent
            icon: "magnifyingglass"
            title: "No cards match your search"
            bodyText: "Try adjusting your search terms or filters."
            mascotMood: "thinking"
        }

        ListView {
            id: list
            objectName: "browserList"
            visible: panel.phase === "content"
            anchors.fill: parent
            clip: true
            model: panel.viewModel.paginatedCards
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}
            delegate: ScaleButton {
                id: rowButton
                required property var modelData
                objectName: "rowButton_" + modelData.id
                width: ListView.view.width
                text: modelData.title
                focusPolicy: Qt.StrongFocus
                onClicked: panel.cardTapped(modelData.id)
                onPressAndHold: panel.cardLongPressed(modelData.id)
                contentItem: Column {
                    CardBrowserRow {
                        width: rowButton.width
                        card: rowButton.modelData
                        tier: panel.tier
                        isActive: panel.activeCardId === rowButton.modelData.id
                        isMultiSelect: panel.viewModel.isMultiSelectMode
                        isSelected: panel.viewModel.selectedCards.indexOf(rowButton.modelData.id) >= 0
                    }
                    Rectangle { width: rowButton.width; height: 1; color: TravikColor.white4 }
                }
            }
            footer: Item {
                width: ListView.view.width
                height: (pager.visible ? pager.height + 8 : 0) + (panel.viewModel.isMultiSelectMode ? 80 : 16)
                Row {
                    id: pager
                    objectName: "browserPager"
                    visible: panel.viewModel.totalPages >= 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    height: 40
                    spacing: TravikSpacing.lg
                    PageButton {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "previousPage"
                        label: "Prev"
                        glyph: "chevron.left"
                        enabled: panel.viewModel.currentPage >= 2
                        onClicked: panel.viewModel.previousPage()
                    }
                    Text {
                        objectName: "pageText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Page " + panel.viewModel.currentPage + " of " + panel.viewModel.totalPages
                        textFormat: Text.PlainText
                        font: TravikFont.label13Semibold
                        color: TravikColor.textSecondary
                    }
                    PageButton {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "nextPage"
                        label: "Next"
                        glyph: "chevron.right"
                        enabled: panel.viewModel.currentPage < panel.viewModel.totalPages
                        onClicked: panel.viewModel.nextPage()
                    }
                }
            }
        }
    }
}
