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

    // The search it drives, the rows it lists, the selection it marks, the
    // tag names its chips show, and the search's failure ("" when none).
    required property BrowserSearchViewModel search
    required property BrowserResultsViewModel results
    required property BrowserSelectionViewModel selection
    required property BrowserLookupsViewModel lookups
    required property string loadError
    property string tier: TravikLayout.layoutTier
    property string activeCardId: ""
    readonly property string phase: search.isLoading ? "loading" : loadError !== "" ? "error"
                                    : results.cardCount > 0 ? "content" : "empty"
    readonly property bool showsFilterChips: search.activeFilterCount > 0 || search.handoffCount > 0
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
        topPadding: TravikSpacing.xs
        bottomPadding: TravikSpacing.xs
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
                anchors {
                    fill: parent
                    leftMargin: TravikSpacing.lg
                    rightMargin: TravikSpacing.lg
                    topMargin: TravikSpacing.sm
                    bottomMargin: TravikSpacing.sm
                }
                spacing: TravikSpacing.sm
                BrowserIcon { anchors.verticalCenter: parent.verticalCenter; name: "magnifyingglass"; color: TravikColor.textTertiary }
                TravikTextField {
                    id: searchField
                    objectName: "browserSearchField"
                    width: parent.width - 16 - 28 * 3 - 8 * 4
                    placeholderText: "Search cards..."
                    text: panel.search.searchQuery
                    onTextEdited: panel.search.setSearchQuery(text)
                    onAccepted: panel.search.load()
                    rightPadding: clearSearch.visible ? TravikSpacing.xxl : TravikSpacing.lg
                    IconButton {
                        id: clearSearch
                        objectName: "clearSearch"
                        visible: searchField.text !== ""
                        anchors {
                            right: parent.right
                            rightMargin: TravikSpacing.xs
                            verticalCenter: parent.verticalCenter
                        }
                        glyph: "xmark.circle.fill"
                        text: "Clear search"
                        onClicked: {
                            panel.search.setSearchQuery("")
                            panel.search.load()
                        }
                    }
                }
                IconButton {
                    id: sortButton
                    objectName: "sortButton"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "arrow.up.arrow.down.circle"
                    text: "Sort cards"
                    Accessible.description: panel.search.sortAccessibilityValue
                    ToolTip.visible: hovered
                    ToolTip.text: "Sort by " + panel.search.sortLabel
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
                                text: modelData.label + (panel.search.sortBy === modelData.key
                                                         ? (panel.search.sortDesc ? "  \u2193" : "  \u2191") : "")
                                onTriggered: panel.search.setSort(modelData.key)
                            }
                        }
                    }
                }
                IconButton {
                    id: filterButton
                    objectName: "filterButton"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "line.3.horizontal.decrease.circle"
                    tint: panel.search.activeFilterCount >= 1 ? TravikColor.accent : TravikColor.textTertiary
                    text: "Filter cards"
                    Accessible.description: panel.search.filterAccessibilityValue
                    ToolTip.visible: hovered
                    ToolTip.text: "Filter cards"
                    onClicked: popover.opened ? popover.close() : popover.open()
                    Rectangle {
                        objectName: "filterBadge"
                        visible: panel.search.activeFilterCount >= 1
                        anchors {
                            right: parent.right
                            top: parent.top
                            rightMargin: -TravikSpacing.xs
                            topMargin: -TravikSpacing.xs
                        }
                        width: Math.max(badgeText.implicitWidth + 4, height)
                        height: badgeText.implicitHeight + 4
                        radius: height / 2
                        color: TravikColor.accent
                        Accessible.ignored: true
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: panel.search.activeFilterCount
                            textFormat: Text.PlainText
                            font: TravikFont.label10Bold
                            color: TravikColor.black
                        }
                    }
                    BrowserFilterPopover {
                        id: popover
                        search: panel.search
                        lookups: panel.lookups
                        x: filterButton.width - width
                        y: filterButton.height + 4
                    }
                }
            }
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: TravikColor.surfaceFill }
        }

        FilterChipBar {
            width: parent.width
            selectedFilter: panel.search.selectedState
            onChosen: function(value) { panel.search.setSelectedState(value) }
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
                    visible: panel.search.handoffCount > 0
                    label: panel.search.handoffChipText
                    onClicked: panel.search.clearHandoff()
                }
                FilterChip {
                    objectName: "specialChip"
                    visible: panel.search.specialFilter !== ""
                    label: panel.search.capitalized(panel.search.specialFilter)
                    onClicked: panel.search.setSpecialFilter("")
                }
                FilterChip {
                    visible: panel.search.selectedTopicFilter !== ""
                    label: panel.search.capitalized(panel.search.selectedTopicFilter)
                    onClicked: panel.search.setTopicFilter("")
                }
                FilterChip {
                    visible: panel.search.selectedQuestionTypeFilter !== ""
                    label: panel.search.capitalized(panel.search.selectedQuestionTypeFilter)
                    onClicked: panel.search.setQuestionTypeFilter("")
                }
                Repeater {
                    model: panel.search.selectedTagIds
                    delegate: FilterChip {
                        required property string modelData
                        glyph: "tag.fill"
                        label: panel.lookups.tagName(modelData)
                        onClicked: panel.search.toggleTag(modelData)
                    }
                }
                ScaleButton {
                    objectName: "chipsClearAll"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Clear all"
                    Accessible.name: "Clear all filters"
                    onClicked: panel.search.clearFilters()
                    contentItem: Text { text: "Clear all"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.accent }
                }
            }
        }

        // The count, and that the result was cut.
        Item {
            visible: !panel.search.isLoading && panel.results.cardCount > 0
            width: parent.width
            height: visible ? countColumn.implicitHeight + 8 + (panel.tier === "compact" ? 4 : 0) : 0
            Column {
                id: countColumn
                x: 16
                y: 8
                width: parent.width - 32
                Text {
                    objectName: "browserCount"
                    text: panel.results.countText
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
                Text {
                    objectName: "truncatedNote"
                    visible: panel.results.truncated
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
            visible: panel.selection.actionError !== ""
            x: 16
            width: parent.width - 32
            height: visible ? actionErrorText.implicitHeight + 16 : 0
            radius: 10
            color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.08)
            Text {
                id: actionErrorText
                anchors {
                    left: parent.left
                    right: parent.right
                    verticalCenter: parent.verticalCenter
                    margins: TravikSpacing.sm
                }
                wrapMode: Text.Wrap
                text: "Couldn't change the selected cards: " + panel.selection.actionError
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
                anchors {
                    left: parent.left
                    right: parent.right
                    verticalCenter: parent.verticalCenter
                    leftMargin: TravikSpacing.lg
                    rightMargin: TravikSpacing.lg
                }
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
            bodyText: panel.loadError
            mascotMood: "sad"
            primaryCTA: ({ label: "Try again", systemImage: "arrow.clockwise", action: function() { panel.search.load() } })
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
            model: panel.results.paginatedCards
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
                        isMultiSelect: panel.selection.isMultiSelectMode
                        isSelected: panel.selection.selectedCards.indexOf(rowButton.modelData.id) >= 0
                    }
                    Rectangle { width: rowButton.width; height: 1; color: TravikColor.white4 }
                }
            }
            footer: Item {
                width: ListView.view.width
                height: (pager.visible ? pager.height + 8 : 0) + (panel.selection.isMultiSelectMode ? 80 : 16)
                Row {
                    id: pager
                    objectName: "browserPager"
                    visible: panel.results.totalPages >= 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    height: 40
                    spacing: TravikSpacing.lg
                    PageButton {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "previousPage"
                        label: "Prev"
                        glyph: "chevron.left"
                        enabled: panel.results.currentPage >= 2
                        onClicked: panel.results.previousPage()
                    }
                    Text {
                        objectName: "pageText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Page " + panel.results.currentPage + " of " + panel.results.totalPages
                        textFormat: Text.PlainText
                        font: TravikFont.label13Semibold
                        color: TravikColor.textSecondary
                    }
                    PageButton {
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "nextPage"
                        label: "Next"
                        glyph: "chevron.right"
                        enabled: panel.results.currentPage < panel.results.totalPages
                        onClicked: panel.results.nextPage()
                    }
                }
            }
        }
    }
}
