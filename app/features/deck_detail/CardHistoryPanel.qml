// The history of an expanded card row: while it loads, a note; then the
// number of reviews, the average rating and the day of the newest review,
// the reviews themselves (newest first, at most 20) and the card's Edit
// and Delete actions.
import QtQuick
import Travik.UI

Column {
    id: panel

    property var reviews: []
    property int totalReviews: 0
    property string avgRating: "\u2014"
    property string lastReview: "\u2014"
    property bool isLoading: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal editRequested()
    signal deleteRequested()

    topPadding: 12
    spacing: 10
    opacity: 0
    Component.onCompleted: opacity = 1
    Behavior on opacity { enabled: !panel.reduceMotion; NumberAnimation { duration: 280 } }

    Text {
        objectName: "reviewsLoading"
        visible: panel.isLoading
        text: "Loading review statistics"
        textFormat: Text.PlainText
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }

    Row {
        visible: !panel.isLoading
        spacing: 12
        Repeater {
            model: [
                { name: "totalReviews", label: "Reviews", value: String(panel.totalReviews) },
                { name: "avgRating", label: "Avg rating", value: panel.avgRating },
                { name: "lastReview", label: "Last review", value: panel.lastReview }
            ]
            delegate: Rectangle {
                required property var modelData
                width: 132
                height: 52
                radius: 12
                color: TravikColor.surfaceFill
                Column {
                    anchors.centerIn: parent
                    spacing: 2
                    Text {
                        objectName: "summary_" + parent.parent.modelData.name
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.parent.modelData.value
                        textFormat: Text.PlainText
                        font: TravikFont.label15Semibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.parent.modelData.label
                        textFormat: Text.PlainText
                        font: TravikFont.label11
                        color: TravikColor.textTertiary
                    }
                }
            }
        }
    }

    Flow {
        objectName: "reviewList"
        visible: !panel.isLoading && panel.reviews.length > 0
        width: panel.width
        spacing: 6
        Repeater {
            model: panel.reviews.slice(0, 20)
            delegate: Rectangle {
                required property var modelData
                objectName: "reviewEntry"
                width: entry.implicitWidth + 16
                height: entry.implicitHeight + 6
                radius: height / 2
                color: TravikColor.ratingColor(modelData.rating, 0.18)
                Text {
                    id: entry
                    anchors.centerIn: parent
                    text: parent.modelData.rating + " \u00b7 " + parent.modelData.day
                    textFormat: Text.PlainText
                    font: TravikFont.label11
                    color: TravikColor.textSecondary
                }
            }
        }
    }

    Row {
        spacing: 10
        LiquidButton {
            objectName: "editCard"
            variant: "outline"
            text: "Edit"
            onClicked: panel.editRequested()
        }
        LiquidButton {
            objectName: "deleteCard"
            variant: "outline"
            text: "Delete"
            onClicked: panel.deleteRequested()
        }
    }
}
