// The end of a life-drain run: its score and figures, the friends' best
// runs when there are any (the first ten; none while signed out), "Try
// Again" and "Done". Handles are shown as plain text.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Review

Item {
    id: gameOver

    // The view model's lifeDrainScore (empty before the end of a run).
    property var score: ({})
    // The friends' best runs: [{ userId, handle, bestScore }] in rank order.
    property var friends: []
    signal retry()
    signal done()
    // Shown: the friends' runs are wanted (asked for once per run).
    signal friendsWanted()

    onVisibleChanged: if (visible) friendsWanted()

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
            rowSpacing: TravikSpacing.sm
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
        Rectangle {
            objectName: "friendsCard"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            visible: gameOver.friends.length > 0
            implicitHeight: friendsColumn.implicitHeight + 24
            radius: 14
            color: TravikColor.surfaceFill
            border.width: 1
            border.color: TravikColor.surfaceStroke
            Column {
                id: friendsColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 12
                spacing: 6
                Text {
                    text: qsTr("FRIENDS")
                    textFormat: Text.PlainText
                    font: TravikFont.label11Semibold
                    color: TravikColor.textTertiary
                }
                Repeater {
                    model: gameOver.friends.slice(0, 10)
                    delegate: RowLayout {
                        required property var modelData
                        required property int index
                        width: friendsColumn.width
                        spacing: TravikSpacing.sm
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("Rank %1, %2, %3 points").arg(index + 1).arg(modelData.handle)
                                                                        .arg(modelData.bestScore)
                        Text {
                            Layout.preferredWidth: 32
                            text: String(index + 1)
                            textFormat: Text.PlainText
                            font: TravikFont.title3Rounded
                            color: TravikColor.textTertiary
                        }
                        Text {
                            objectName: "friendHandle"
                            Layout.fillWidth: true
                            text: modelData.handle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: TravikFont.body
                            color: TravikColor.textPrimary
                        }
                        Text {
                            text: String(modelData.bestScore)
                            textFormat: Text.PlainText
                            font: TravikFont.title3Rounded
                            color: TravikColor.textPrimary
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 28
            spacing: TravikSpacing.md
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
