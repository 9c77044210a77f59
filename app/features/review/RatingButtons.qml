// The four answers with the next interval each would give ("?" while the
// previews are not there). The rating just committed glows and grows a
// little; the buttons are never disabled (the screen ignores a second
// rating while one is being stored).
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Review

RowLayout {
    id: buttons

    // { again, hard, good, easy }: interval texts from the core.
    property var preview: ({})
    property string confirmedRating: ""
    // The buttons' height: tall enough for the rating over its interval.
    readonly property real buttonHeight: 72
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal rate(string rating)

    objectName: "ratingButtons"
    spacing: 14

    Repeater {
        model: [
            { rating: "again", label: qsTr("Again"), key: 1 },
            { rating: "hard", label: qsTr("Hard"), key: 2 },
            { rating: "good", label: qsTr("Good"), key: 3 },
            { rating: "easy", label: qsTr("Easy"), key: 4 }
        ]
        delegate: LiquidButton {
            required property var modelData
            objectName: "rate_" + modelData.rating
            Layout.fillWidth: true
            Layout.minimumHeight: buttons.buttonHeight
            Layout.preferredHeight: buttons.buttonHeight
            variant: "rating"
            ratingColor: modelData.rating
            id: rateButton
            readonly property string interval: ReviewTextCatalog.interval(buttons.preview[modelData.rating] || "")
            readonly property bool isConfirmed: buttons.confirmedRating === modelData.rating
            text: modelData.label + "\n" + interval
            // 1.04 while confirmed, hovered or not; 1.03 while only hovered;
            // never with reduced motion.
            hoverScale: isConfirmed || buttons.reduceMotion ? 1 : 1.03
            scale: isConfirmed && !buttons.reduceMotion ? 1.04 : 1
            Behavior on scale {
                enabled: !buttons.reduceMotion
                NumberAnimation { duration: TravikMotion.duration("ratingPress"); easing.type: Easing.OutQuad }
            }
            Rectangle {
                objectName: "confirmGlow"
                anchors.fill: parent
                radius: rateButton.shapeRadius
                color: TravikColor.rating[modelData.rating] || TravikColor.accent
                opacity: rateButton.isConfirmed ? 0.45 : 0
                Behavior on opacity {
                    NumberAnimation { duration: TravikMotion.duration("ratingPress"); easing.type: Easing.OutQuad }
                }
            }
            Accessible.name: qsTr("Rate %1, next review in %2").arg(modelData.label).arg(interval)
            Accessible.description: qsTr("Rate: %1 (press %2)").arg(modelData.label).arg(modelData.key)
            onClicked: buttons.rate(modelData.rating)
        }
    }
}
