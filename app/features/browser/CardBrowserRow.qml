import QtQuick
import Travik.UI

// One card of the browser's list: a check mark in multi-selection mode, the
// card's text on one line (and the front under it when the first line shows
// the back), the state badge, the type, the deck, and marks for flag,
// bookmark and suspension. Card text is outside text: plain text only.
// card: a row of BrowserViewModel.cards. tier: the layout tier.
Rectangle {
    id: row

    required property var card
    property bool isActive: false
    property bool isMultiSelect: false
    property bool isSelected: false
    property string tier: "regularLarge"
    readonly property bool compact: tier === "compact"
    readonly property bool hovered: !compact && hover.hovered

    readonly property var stateColors: ({ "new": TravikColor.indigoLight, "learning": TravikColor.amber,
                                          "review": TravikColor.emerald, "relearning": TravikColor.amber })
    readonly property var flagColors: ({ 1: TravikColor.danger, 2: TravikColor.warning, 3: TravikColor.success,
                                         4: TravikColor.infoBlue })
    readonly property color stateColor: stateColors[card.cardState] || TravikColor.textTertiary
    readonly property color flagColor: flagColors[card.flag] || TravikColor.textTertiary
    readonly property string stateLabel: card.cardState.length > 0
        ? card.cardState.charAt(0).toUpperCase() + card.cardState.slice(1).toLowerCase() : ""
    readonly property string typeLabel: card.cardType.split("_").map(function(w) {
        return w.charAt(0).toUpperCase() + w.slice(1) }).join(" ")

    objectName: "browserRow_" + card.id
    implicitHeight: content.implicitHeight + 16
    color: isActive ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.08)
         : hovered ? Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.08)
         : "transparent"
    Behavior on color { enabled: !TravikAccessibility.reduceMotion; ColorAnimation { duration: TravikMotion.duration("quickFade") } }

    HoverHandler { id: hover; enabled: !row.compact }

    Row {
        id: content
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                  leftMargin: TravikSpacing.lg; rightMargin: TravikSpacing.lg }
        spacing: TravikSpacing.sm

        BrowserIcon {
            id: check
            visible: row.isMultiSelect
            anchors.verticalCenter: parent.verticalCenter
            name: row.isSelected ? "checkmark.circle.fill" : "circle"
            size: 18
            color: row.isSelected ? TravikColor.accent : TravikColor.textTertiary
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - (check.visible ? check.width + 8 : 0) - (badgeColumn.visible ? badgeColumn.width + 8 : 0)
                   - (deckColumn.visible ? deckColumn.width + 8 : 0) - marksColumn.width - 8
            spacing: row.compact ? 2 : 3

            Row {
                width: parent.width
                spacing: TravikSpacing.xs
                Rectangle {
                    id: compactBadge
                    visible: row.compact
                    anchors.verticalCenter: parent.verticalCenter
                    width: compactBadgeText.implicitWidth + 12
                    height: compactBadgeText.implicitHeight + 4
                    radius: height / 2
                    color: row.stateColor
                    Text {
                        id: compactBadgeText
                        anchors.centerIn: parent
                        text: row.stateLabel
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.black
                    }
                }
                Text {
                    objectName: "rowTitle"
                    width: parent.width - (compactBadge.visible ? compactBadge.width + 4 : 0)
                    text: row.card.title
                    textFormat: Text.PlainText
                    visible: row.card.cardType !== "cloze"
                    font: TravikFont.body
                    color: TravikColor.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                // A cloze title: its answers highlighted as "[answer]".
                Row {
                    objectName: "rowClozeTitle"
                    visible: row.card.cardType === "cloze"
                    width: parent.width - (compactBadge.visible ? compactBadge.width + 4 : 0)
                    clip: true
                    Repeater {
                        model: row.card.cardType === "cloze" ? row.card.titleRuns : []
                        delegate: Text {
                            required property var modelData
                            text: modelData.text
                            textFormat: Text.PlainText
                            font: TravikFont.body
                            color: modelData.highlighted ? TravikColor.success : TravikColor.textPrimary
                        }
                    }
                }
            }
            Text {
                objectName: "rowSubtitle"
                visible: row.card.hasSubtitle
                width: parent.width
                text: row.card.subtitle
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                text: row.compact ? row.card.deckName
                      : row.tier === "regularSmall" ? row.typeLabel + " \u00b7 " + row.card.deckName : row.typeLabel
                textFormat: Text.PlainText
                font: row.compact ? TravikFont.footnote : TravikFont.captionBold
                color: row.compact ? TravikColor.textTertiary : TravikColor.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            id: badgeColumn
            visible: !row.compact
            width: 90
            height: badge.height
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                id: badge
                width: badgeText.implicitWidth + 16
                height: badgeText.implicitHeight + 6
                radius: height / 2
                color: row.stateColor
                Text {
                    id: badgeText
                    objectName: "rowState"
                    anchors.centerIn: parent
                    text: row.stateLabel
                    textFormat: Text.PlainText
                    font: TravikFont.captionBold
                    color: TravikColor.black
                }
            }
        }

        Text {
            id: deckColumn
            objectName: "rowDeck"
            visible: row.tier === "regularLarge"
            width: 140
            anchors.verticalCenter: parent.verticalCenter
            text: row.card.deckName
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        // A fixed width, so that the state and deck columns line up from row to
        // row and with the list's column header.
        Item {
            id: marksColumn
            width: 44
            height: marks.height
            anchors.verticalCenter: parent.verticalCenter
            Row {
                id: marks
                anchors.right: parent.right
                spacing: TravikSpacing.xs
                BrowserIcon {
                    objectName: "rowFlag"
                    visible: row.card.flag > 0
                    name: "flag.fill"
                    size: 12
                    color: row.flagColor
                }
                BrowserIcon {
                    visible: row.card.bookmarked
                    name: "bookmark.fill"
                    size: 12
                    color: TravikColor.warning
                }
                BrowserIcon {
                    visible: row.card.suspended
                    name: "pause.circle.fill"
                    size: 12
                    color: TravikColor.textTertiary
                }
            }
        }
    }
}
