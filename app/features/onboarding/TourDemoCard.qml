// A practice card: reveal the answer, then rate it; each rating says what
// the scheduler would do. Nothing is stored.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    id: card

    signal rated()
    property bool isRevealed: false
    property string chosenRating: ""
    readonly property var ratings: [
        { id: "again", name: "Again", caption: "Blanked", tint: TravikColor.destructive,
          explanation: "Back in a few minutes \u2014 Travik will keep bringing it back until it sticks." },
        { id: "hard", name: "Hard", caption: "Struggled", tint: TravikColor.amber,
          explanation: "Soon, and sooner than last time. Travik assumes this one is shaky." },
        { id: "good", name: "Good", caption: "Knew it", tint: TravikColor.green,
          explanation: "Pushed further out. Each time you get it right, the gap grows." },
        { id: "easy", name: "Easy", caption: "Too easy", tint: TravikColor.indigo,
          explanation: "Pushed much further out, so you don't waste reviews on what you already know." }
    ]
    readonly property var chosen: ratings.find(function(r) { return r.id === chosenRating })

    objectName: "tourDemoCard"
    spacing: TravikSpacing.lg

    function choose(id) {
        chosenRating = id
        TravikHaptics.perform("alignment")
        rated()
    }

    GlassPanel {
        tier: "medium"
        Layout.fillWidth: true
        implicitHeight: Math.max(128, face.implicitHeight + 32)
        ColumnLayout {
            id: face
            anchors {
                left: parent.left
                right: parent.right
                verticalCenter: parent.verticalCenter
                margins: TravikSpacing.lg
            }
            spacing: TravikSpacing.sm
            TrackedCaption {
                Layout.alignment: Qt.AlignHCenter
                baseFont: TravikFont.label9Medium
                text: card.isRevealed ? "ANSWER" : "QUESTION"
            }
            Text {
                objectName: "demoCardText"
                Layout.fillWidth: true
                text: card.isRevealed ? "A scheduling algorithm that predicts when you're about to forget a card \u2014 and shows it to you right then."
                                      : "What does Travik use to decide when you'll see a card again?"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
            Text {
                visible: card.isRevealed
                Layout.alignment: Qt.AlignHCenter
                text: "FSRS-6"
                textFormat: Text.PlainText
                font: TravikFont.label11Semibold
                color: TravikColor.accent
            }
        }
    }
    OnboardingButton {
        objectName: "demoShowAnswerButton"
        visible: !card.isRevealed
        Layout.fillWidth: true
        text: "Show answer"
        variant: "primary"
        onClicked: card.isRevealed = true
    }
    RowLayout {
        visible: card.isRevealed
        Layout.fillWidth: true
        spacing: TravikSpacing.sm
        Repeater {
            model: card.ratings
            delegate: AbstractButton {
                id: ratingButton
                required property var modelData
                readonly property bool isChosen: card.chosenRating === modelData.id
                objectName: "demoRating_" + modelData.id
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: ratingLabel.implicitHeight + 16
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name + " \u2014 " + modelData.caption
                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(ratingButton.modelData.tint.r, ratingButton.modelData.tint.g, ratingButton.modelData.tint.b,
                                   ratingButton.isChosen ? 0.55 : 0.2)
                    border.width: ratingButton.isChosen ? 2 : 1
                    border.color: Qt.rgba(ratingButton.modelData.tint.r, ratingButton.modelData.tint.g, ratingButton.modelData.tint.b,
                                          ratingButton.isChosen ? 0.9 : 0.3)
                }
                contentItem: Column {
                    id: ratingLabel
                    spacing: TravikSpacing.xxs
                    Text {
                        width: parent.width
                        text: ratingButton.modelData.name
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font: TravikFont.label11Semibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        width: parent.width
                        text: ratingButton.modelData.caption
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font: TravikFont.label9Medium
                        color: TravikColor.textPrimary
                        opacity: 0.75
                    }
                }
                onClicked: card.choose(modelData.id)
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.minimumHeight: 34
        spacing: TravikSpacing.xs
        OnboardingSymbol {
            visible: card.chosen !== undefined
            Layout.alignment: Qt.AlignTop
            name: "calendar"
            size: 9
            color: card.chosen ? card.chosen.tint : TravikColor.textMuted
        }
        Text {
            objectName: "demoHint"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: card.chosen ? card.chosen.explanation
                  : card.isRevealed ? "Pick one \u2014 that's the whole interaction." : "Click Show answer, then rate how well you knew it."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: card.chosen ? TravikColor.textSecondary : TravikColor.textMuted
        }
    }
}
