// One deck (or folder) of the deck tree. The regular form lays the counts
// out in the columns of the list's header; the compact form (narrow
// windows and the deck column) puts them on a second line as chips. The row
// only reports what the learner asked for; the list and the screen act.
// Names and descriptions are outside text and shown as plain text. By keys:
// the name is a stop that opens the deck (Return or Space) and its menu (the
// Menu key or Shift+F10); the delete button shows while it has the keyboard.
import QtQuick
import QtQuick.Controls
import Travik.UI

FocusScope {
    id: row

    required property var deck       // a row of DashboardViewModel.deckRows
    property bool compact: false
    property var formatter: null     // the view model: compactCount, percentText, minutesText
    // What follows the pointer while the row is dragged (the list's); none: no dragging.
    property Item dragTarget: null
    signal toggleCollapse()
    signal selected()
    signal study()
    signal deleteRequested()
    signal share()
    signal newFolder()
    signal moveToFolder()
    signal dragging(bool active)

    // Due learning cards count for studying, but are shown once: as
    // learning, beside the due review cards (reviewDueCount) and the new.
    readonly property bool canStudy: !deck.hasChildren && (deck.dueCount > 0 || deck.newCount > 0)
    readonly property color healthColor: deck.masteryPct < 40 ? TravikColor.destructive
                                       : deck.masteryPct < 70 ? TravikColor.amber : TravikColor.green
    readonly property string percent: formatter ? formatter.percentText(deck.masteryPct) : ""
    readonly property bool hovered: hover.hovered && !compact

    implicitHeight: content.implicitHeight + 22
    objectName: "deckRow_" + deck.id
    // The stop that opens the deck.
    readonly property Item openStop: nameButton

    function count(n) { return n > 0 && formatter ? formatter.compactCount(n) : "" }

    HoverHandler { id: hover; cursorShape: row.compact ? Qt.ArrowCursor : Qt.PointingHandCursor }

    Rectangle {
        anchors.fill: parent
        color: row.hovered ? Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.08) : "transparent"
        Behavior on color { ColorAnimation { duration: TravikMotion.duration("quickFade") } }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: (row.compact ? 8 : 16) + row.deck.depth * 20
        anchors.rightMargin: row.compact ? 8 : 16
        spacing: TravikSpacing.sm

        KeyboardButton {
            id: chevron
            objectName: "chevron"
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            enabled: row.deck.hasChildren
            Accessible.name: row.deck.hasChildren ? (row.deck.collapsed ? "Expand " : "Collapse ") + row.deck.displayName : ""
            onClicked: row.toggleCollapse()
            contentItem: SymbolIcon {
                visible: row.deck.hasChildren
                name: "chevron.right"
                size: 10
                bold: true
                color: TravikColor.textMuted
                rotation: row.deck.collapsed ? 0 : 90
                Behavior on rotation { NumberAnimation { duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutCubic } }
            }
            background: Item {}
        }

        // A click (or Return) opens the deck; a drag that starts here moves
        // the row. The area keeps the pointer, so the scrolling list cannot
        // take a drag over.
        KeyboardButton {
            id: nameButton
            objectName: "deckNameButton"
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - chevron.width - content.spacing
                   - (row.compact ? (studyCompact.visible ? studyCompact.width + content.spacing : 0)
                                  : columns.width + content.spacing)
            height: Math.max(nameColumn.implicitHeight, 24)
            scale: area.pressed && !area.drag.active ? 0.97 : 1
            focusRingRadius: TravikRadius.sm
            // Clear of the mastery dot at the name's leading edge.
            focusRingGap: TravikSpacing.sm
            Accessible.role: Accessible.Button
            Accessible.name: row.deck.displayName
            Behavior on scale { NumberAnimation { duration: 120 } }
            onClicked: row.selected()
            onContextMenuRequested: menu.popup(nameButton, 0, nameButton.height)
            background: Item {}
            MouseArea {
                id: area
                anchors.fill: parent
                preventStealing: true
                drag.target: row.dragTarget
                onClicked: row.selected()
                drag.onActiveChanged: if (drag.active) row.dragging(true)
                onReleased: if (drag.active) row.dragging(false)
                onCanceled: if (drag.active) row.dragging(false)
            }
            contentItem: Item {
                HealthIndicatorDot {
                    id: dot
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    mastery: row.deck.masteryPct / 100
                    hasSignal: row.compact || row.deck.masteryPct >= 1
                }
                Column {
                    id: nameColumn
                    anchors.left: dot.right
                    anchors.leftMargin: TravikSpacing.sm
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: TravikSpacing.xxs
                    Row {
                        width: parent.width
                        spacing: TravikSpacing.xs
                        Text {
                            objectName: "deckName"
                            width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 4 : 0))
                            text: row.deck.displayName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: TravikFont.label15Semibold
                            color: TravikColor.textPrimary
                        }
                        Rectangle {
                            id: badge
                            visible: row.compact && row.percent !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            width: badgeText.implicitWidth + 12
                            height: badgeText.implicitHeight + 4
                            radius: height / 2
                            color: Qt.rgba(row.healthColor.r, row.healthColor.g, row.healthColor.b, 0.15)
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: row.percent
                                font: TravikFont.caption2Semibold
                                color: row.healthColor
                            }
                        }
                    }
                    Text {
                        visible: !row.compact && row.deck.description !== ""
                        width: parent.width
                        text: row.deck.description
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: TravikFont.label12
                        color: TravikColor.textTertiary
                    }
                    Row {
                        id: chips
                        objectName: "countChips"
                        visible: row.compact
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: [
                                { n: row.deck.reviewDueCount, c: TravikColor.emerald, w: "due" },
                                { n: row.deck.learningCount, c: TravikColor.amber, w: "learn" },
                                { n: row.deck.newCount, c: TravikColor.indigoLight, w: "new" }
                            ].filter(chip => chip.n >= 1)
                            Row {
                                required property var modelData
                                objectName: "countChip_" + modelData.w
                                spacing: TravikSpacing.xxs
                                Text { text: String(modelData.n); font: TravikFont.rounded12Bold; color: modelData.c }
                                Text { text: modelData.w; font: TravikFont.label11Medium; color: TravikColor.textTertiary }
                            }
                        }
                        Text {
                            visible: row.deck.description !== ""
                            width: Math.max(0, chips.width - x)
                            text: "\u00b7 " + row.deck.description
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: TravikFont.label12
                            color: TravikColor.textTertiary
                        }
                    }
                }
            }
        }

        StudyPill {
            id: studyCompact
            objectName: "studyButton"
            visible: row.compact && row.canStudy
            anchors.verticalCenter: parent.verticalCenter
            horizontalInset: TravikSpacing.md
            verticalInset: 10
            minimumHeight: 44
            onClicked: row.study()
        }

        Row {
            id: columns
            visible: !row.compact
            anchors.verticalCenter: parent.verticalCenter
            spacing: TravikSpacing.sm
            Text {
                height: 28; verticalAlignment: Text.AlignVCenter
                width: 40; horizontalAlignment: Text.AlignRight
                text: row.formatter ? row.formatter.minutesText(row.deck.estMinutes) : ""
                font: TravikFont.rounded12Bold; color: TravikColor.textTertiary
            }
            Text {
                height: 28; verticalAlignment: Text.AlignVCenter
                objectName: "deckMastery"
                width: 72; horizontalAlignment: Text.AlignRight
                text: row.percent
                font: TravikFont.rounded12Bold; color: row.healthColor
            }
            Text {
                height: 28; verticalAlignment: Text.AlignVCenter
                objectName: "deckNew"
                width: 40; horizontalAlignment: Text.AlignRight; fontSizeMode: Text.HorizontalFit; minimumPointSize: 9
                text: row.count(row.deck.newCount)
                font: TravikFont.rounded14Bold; color: TravikColor.indigoLight
            }
            Text {
                height: 28; verticalAlignment: Text.AlignVCenter
                objectName: "deckLearn"
                width: 52; horizontalAlignment: Text.AlignRight; fontSizeMode: Text.HorizontalFit; minimumPointSize: 9
                text: row.count(row.deck.learningCount)
                font: TravikFont.rounded14Bold; color: TravikColor.amber
            }
            Text {
                height: 28; verticalAlignment: Text.AlignVCenter
                objectName: "deckDue"
                width: 40; horizontalAlignment: Text.AlignRight; fontSizeMode: Text.HorizontalFit; minimumPointSize: 9
                text: row.count(row.deck.reviewDueCount)
                font: TravikFont.rounded14Bold; color: TravikColor.emerald
            }
            Item {
                width: 72
                height: 28
                StudyPill {
                    objectName: "studyButton"
                    visible: row.canStudy
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalInset: 14
                    verticalInset: 6
                    onClicked: row.study()
                }
            }
            KeyboardButton {
                id: deleteButton
                objectName: "deleteButton"
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                opacity: row.hovered || activeFocus ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: TravikMotion.duration("quickFade") } }
                Accessible.name: "Delete " + row.deck.name
                onClicked: row.deleteRequested()
                contentItem: SymbolIcon { name: "xmark"; size: 11; bold: true; color: TravikColor.textMuted }
                background: Item {}
            }
        }
    }

    TravikMenu {
        id: menu
        objectName: "deckMenu"
        TravikMenuItem { text: "Study"; onTriggered: row.study() }
        TravikMenuItem { text: "Edit Deck"; onTriggered: row.selected() }
        TravikMenuItem { text: "Share"; onTriggered: row.share() }
        MenuSeparator {}
        TravikMenuItem { text: "New Folder"; onTriggered: row.newFolder() }
        TravikMenuItem { objectName: "menuMove"; text: "Move to\u2026"; onTriggered: row.moveToFolder() }
        MenuSeparator {}
        TravikMenuItem { objectName: "menuDelete"; text: "Delete Deck"; destructive: true; onTriggered: row.deleteRequested() }
    }
}
