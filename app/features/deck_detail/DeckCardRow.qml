// One card of the current page: its front and back previews, state, due
// day, ease and type. A click (or Return or Space on the row's stop)
// expands or collapses the row; the expanded row shows the card's review
// history and its summary. A secondary click (or the Menu key or
// Shift+F10) opens Edit / Delete; the row itself deletes nothing. Card text
// is outside text and shown plain.
//
//   card: a row of DeckDetailViewModel.pageCards;
//   mediaDir: the folder its picture is in (DeckDetailViewModel.mediaDir);
//   expanded, reviews, totalReviews, avgRating, lastReview,
//   isLoadingReviews: the history of the expanded card.
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: row

    required property var card
    property string mediaDir: ""
    property bool expanded: false
    property var reviews: []
    property int totalReviews: 0
    property string avgRating: "\u2014"
    property string lastReview: "\u2014"
    property bool isLoadingReviews: false
    property var services: null
    property var overlays: null
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property var stateColors: ({ "new": TravikColor.indigoLight, learning: TravikColor.amber,
                                          review: TravikColor.emerald, relearning: TravikColor.coral })
    signal toggleExpand()
    signal editRequested()
    signal deleteRequested()

    objectName: "deckCardRow_" + card.id
    implicitHeight: column.implicitHeight + 32

    GlassPanel {
        anchors.fill: parent
        tier: "medium"
    }
    Rectangle {
        anchors.fill: parent
        radius: TravikRadius.xl
        color: pointer.containsMouse ? TravikColor.violet8 : "transparent"
        Behavior on color { enabled: !row.reduceMotion; ColorAnimation { duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutQuad } }
    }

    KeyboardButton {
        objectName: "rowToggleButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: summaryLines.height + 32
        focusRingRadius: TravikRadius.xl
        Accessible.role: Accessible.Button
        Accessible.name: row.card.front
        onClicked: row.toggleExpand()
        onContextMenuRequested: menu.popup(this, 0, height)
        MouseArea {
            id: pointer
            objectName: "rowToggle"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            onClicked: function(mouse) {
                if (mouse.button === Qt.RightButton) menu.popup()
                else row.toggleExpand()
            }
        }
    }

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: TravikSpacing.xs

        Column {
            id: summaryLines
            width: parent.width
            spacing: TravikSpacing.xs

            Item {
                width: parent.width
                // A front that is only a picture leaves the chevron's line.
                height: frontText.text !== "" ? frontText.implicitHeight : 12
                Text {
                    id: frontText
                    objectName: "cardFront"
                    width: parent.width - 24
                    text: row.card.front
                    textFormat: Text.PlainText
                    font: TravikFont.body
                    color: TravikColor.textPrimary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                SymbolIcon {
                    anchors.right: parent.right
                    anchors.verticalCenter: frontText.verticalCenter
                    name: "chevron.right"
                    size: 12
                    color: TravikColor.textTertiary
                    rotation: row.expanded ? 90 : 0
                    Behavior on rotation { enabled: !row.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.OutBack } }
                }
            }

            // The first picture the card shows, small and cut at its height.
            TravikMediaImage {
                objectName: "cardPicture"
                visible: row.card.picture !== undefined && row.card.picture !== ""
                width: Math.min(160, parent.width)
                height: visible ? Math.min(implicitHeight, 120) : 0
                clip: true
                src: visible ? row.card.picture : ""
                mediaDirectory: row.mediaDir
            }

            Text {
                objectName: "cardBack"
                visible: text !== ""
                width: parent.width
                text: row.card.back
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
                maximumLineCount: 1
                elide: Text.ElideRight
            }

            Row {
                spacing: TravikSpacing.sm
                Rectangle {
                    objectName: "stateBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    width: stateText.implicitWidth + 16
                    height: stateText.implicitHeight + 6
                    radius: height / 2
                    color: row.stateColors[row.card.state] || TravikColor.indigoLight
                    Text {
                        id: stateText
                        anchors.centerIn: parent
                        text: row.card.stateText
                        textFormat: Text.PlainText
                        font: TravikFont.label10Bold
                        color: "white"
                    }
                }
                Text {
                    objectName: "dueLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.card.dueText !== ""
                    text: "Due " + row.card.dueText
                    textFormat: Text.PlainText
                    font: TravikFont.label11
                    color: TravikColor.textTertiary
                }
                Text {
                    objectName: "easeLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Ease " + row.card.easeText
                    textFormat: Text.PlainText
                    font: TravikFont.label11
                    color: TravikColor.textTertiary
                }
                Rectangle {
                    objectName: "typeBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.card.typeBadge !== ""
                    width: typeText.implicitWidth + 12
                    height: typeText.implicitHeight + 4
                    radius: height / 2
                    color: TravikColor.surfaceFill
                    Text {
                        id: typeText
                        anchors.centerIn: parent
                        text: row.card.typeBadge
                        textFormat: Text.PlainText
                        font: TravikFont.label9Bold
                        color: TravikColor.textTertiary
                    }
                }
            }
        }

        Loader {
            objectName: "cardSummary"
            width: parent.width
            active: row.expanded
            visible: active
            sourceComponent: summaryComponent
        }
    }

    Component {
        id: summaryComponent
        CardHistoryPanel {
            width: column.width
            reviews: row.reviews
            totalReviews: row.totalReviews
            avgRating: row.avgRating
            lastReview: row.lastReview
            isLoading: row.isLoadingReviews
            card: row.card
            services: row.services
            overlays: row.overlays
            onEditRequested: row.editRequested()
            onDeleteRequested: row.deleteRequested()
        }
    }

    TravikMenu {
        id: menu
        objectName: "cardMenu"
        TravikMenuItem {
            text: "Edit"
            onTriggered: row.editRequested()
        }
        TravikMenuItem {
            text: "Delete"
            destructive: true
            onTriggered: row.deleteRequested()
        }
    }
}
