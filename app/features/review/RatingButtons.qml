// The four answers with the next interval each would give ("?" while the
// previews are not there). The rating just committed is highlighted.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Review

RowLayout {
    id: buttons

    // { again, hard, good, easy }: interval texts from the core.
    property var preview: ({})
    property string confirmedRating: ""
    property bool enabledForInput: true
    signal rate(string rating)

    objectName: "ratingButtons"
    spacing: 10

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
            Layout.preferredHeight: 60
            variant: "rating"
            ratingColor: modelData.rating
            enabled: buttons.enabledForInput
            readonly property string interval: ReviewTextCatalog.interval(buttons.preview[modelData.rating] || "")
            text: modelData.label + "\n" + interval
            opacity: buttons.confirmedRating === "" || buttons.confirmedRating === modelData.rating ? 1 : 0.6
            Accessible.name: qsTr("Rate %1, next review in %2").arg(modelData.label).arg(interval)
            Accessible.description: qsTr("Rate: %1 (press %2)").arg(modelData.label).arg(modelData.key)
            onClicked: buttons.rate(modelData.rating)
        }
    }
}
