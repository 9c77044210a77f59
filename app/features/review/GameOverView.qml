// The end of a life-drain run: its score and figures, "Try Again" and "Done".
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Review

Item {
    id: gameOver

    // The view model's lifeDrainScore (empty before the end of a run).
    property var score: ({})
    signal retry()
    signal done()

    objectName: "gameOverView"

    GlassPanel {
        anchors.fill: panel
        tier: "heavy"
    }
    ColumnLayout {
        id: panel
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        spacing: 14

        Text {
            objectName: "gameOverTitle"
            Layout.topMargin: 28
            Layout.alignment: Qt.AlignHCenter
            text: gameOver.score.isNewBest === true ? qsTr("New Best!") : qsTr("Game Over")
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: gameOver.score.isNewBest === true ? TravikColor.gold : TravikColor.textPrimary
        }
        Text {
            objectName: "scoreText"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Score %1").arg(gameOver.score.score !== undefined ? gameOver.score.score : 0)
            textFormat: Text.PlainText
            font: TravikFont.title3Rounded
            color: TravikColor.accentLight
        }
        Text {
            objectName: "personalBest"
            Layout.alignment: Qt.AlignHCenter
            visible: gameOver.score.personalBest !== undefined
            text: gameOver.score.isNewBest === true ? qsTr("Previous best beaten")
                                                    : qsTr("Personal best %1").arg(gameOver.score.personalBest)
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        GridLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            columns: 2
            columnSpacing: 28
            rowSpacing: 8
            Repeater {
                model: [
                    [qsTr("Cards Survived"), String(gameOver.score.cardsSurvived || 0)],
                    [qsTr("Accuracy"), ReviewTextCatalog.accuracy(gameOver.score.accuracyPct || 0)],
                    [qsTr("Max Combo"), "×" + (gameOver.score.maxCombo || 0)],
                    [qsTr("Total Time"), ReviewTextCatalog.clock(Math.floor(gameOver.score.totalTime || 0))],
                    [qsTr("Gems Earned"), "+" + (gameOver.score.gemsAwarded || 0)]
                ]
                delegate: Text {
                    required property var modelData
                    required property int index
                    text: modelData[0] + ":  " + modelData[1]
                    textFormat: Text.PlainText
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 28
            spacing: 12
            LiquidButton {
                objectName: "tryAgainButton"
                text: qsTr("Try Again")
                variant: "primary"
                onClicked: gameOver.retry()
            }
            LiquidButton {
                objectName: "gameOverDoneButton"
                text: qsTr("Done")
                variant: "outline"
                onClicked: gameOver.done()
            }
        }
    }
}
