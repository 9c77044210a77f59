import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// "Move Cards": the decks the selected cards can move to, as an indented
// tree (a filter field appears once there are 9 or more). Choosing a deck
// asks the owner to move the selection there and closes the sheet; "Done"
// only closes it. Deck names are outside text: plain text only.
TravikSheet {
    id: sheet

    property int selectedCount: 0
    property string subtitle: ""
    // [{ id, name, depth }] in tree order, and the rows a query keeps.
    property var destinations: []
    property var matching: function(query) { return destinations }
    readonly property var shownRows: { destinations; return matching(deckQuery.text) }

    signal moveRequested(string deckId)

    objectName: "moveCardsSheet"
    title: "Move Cards"
    minimumWidth: 420
    maximumWidth: 520

    onOpened: deckQuery.text = ""

    Column {
        width: Math.max(sheet.availableWidth, 372)
        spacing: TravikSpacing.md

        Item {
            width: parent.width
            height: done.implicitHeight
            Text {
                objectName: "moveSheetSubtitle"
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.subtitle
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            ScaleButton {
                id: done
                objectName: "moveSheetDone"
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

        TravikTextField {
            id: deckQuery
            objectName: "moveDeckQuery"
            visible: sheet.destinations.length >= 9
            width: parent.width
            placeholderText: "Filter decks..."
        }

        Text {
            visible: sheet.destinations.length === 0
            width: parent.width
            wrapMode: Text.Wrap
            text: "No decks yet \u2014 create one on the home screen."
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }

        Flickable {
            objectName: "moveDestinationList"
            visible: sheet.destinations.length > 0
            width: parent.width
            height: Math.min(rows.implicitHeight, 360)
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}

            Column {
                id: rows
                width: parent.width
                spacing: TravikSpacing.xs
                Repeater {
                    model: sheet.shownRows
                    delegate: ScaleButton {
                        id: row
                        required property var modelData
                        objectName: "moveTo_" + modelData.id
                        width: rows.width
                        text: modelData.name
                        Accessible.name: "Move to " + modelData.name
                        onClicked: {
                            sheet.moveRequested(modelData.id)
                            sheet.close()
                        }
                        background: GlassPanel { tier: "light" }
                        contentItem: Row {
                            leftPadding: TravikSpacing.lg + row.modelData.depth * 20
                            rightPadding: TravikSpacing.lg
                            topPadding: 10
                            bottomPadding: 10
                            spacing: TravikSpacing.sm
                            BrowserIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "rectangle.stack.fill"
                                size: 14
                                color: TravikColor.accent
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: row.width - 32 - row.modelData.depth * 20 - 14 - 8
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }
    }
}
