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

    onVisibleChanged: {
        if (!visible) return
        friendsWanted()
        if (isNewBest) badgePulse = true
    }

    objectName: "gameOverView"

    readonly property bool isNewBest: score.isNewBest === true
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    // The crown pops once when a new best is first shown.
    property bool badgePulse: false
    onIsNewBestChanged: if (isNewBest && visible) badgePulse = true

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, panel.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: panel
        x: (scroller.width - width) / 2
        y: Math.max(24, (scroller.contentHeight - implicitHeight) / 2)
        width: Math.min(scroller.width - 48, 460)
        spacing: TravikSpacing.xl

        // The header: a crown on a new best, a broken heart otherwise.
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: TravikSpacing.sm
            Accessible.role: Accessible.StaticText
            Accessible.name: gameOverTitle.text
            SymbolIcon {
                objectName: "gameOverSymbol"
                Layout.alignment: Qt.AlignHCenter
                name: gameOver.isNewBest ? "crown.fill" : "heart.slash.fill"
                size: 56
                color: gameOver.isNewBest ? TravikColor.amberDeep : TravikColor.danger
                scale: gameOver.badgePulse && !gameOver.reduceMotion ? 1.08 : 1
                Behavior on scale {
                    enabled: !gameOver.reduceMotion
                    SpringAnimation { spring: 4; damping: 0.3 }
                }
            }
            Text {
                id: gameOverTitle
                objectName: "gameOverTitle"
                Layout.alignment: Qt.AlignHCenter
                text: gameOver.isNewBest ? qsTr("New Best!") : qsTr("Game Over")
                textFormat: Text.PlainText
                font: TravikFont.largeTitleRounded
                color: TravikColor.textPrimary
            }
        }
        // The score card: "SCORE" over the score, then the best line.
        Item {
            objectName: "scoreCard"
            Layout.fillWidth: true
            visible: gameOver.score.score !== undefined
            implicitHeight: scoreColumn.implicitHeight + 48
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Score %1").arg(gameOver.score.score) + (gameOver.isNewBest ? qsTr(", new best") : "")
            GlassPanel {
                anchors.fill: parent
                tier: "heavy"
            }
            Column {
                id: scoreColumn
                anchors.centerIn: parent
                spacing: TravikSpacing.xs
                Text {
                    objectName: "scoreLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("SCORE")
                    textFormat: Text.PlainText
                    font: TravikFont.label11Semibold
                    color: TravikColor.textTertiary
                }
                Text {
                    objectName: "scoreText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: String(gameOver.score.score !== undefined ? gameOver.score.score : 0)
                    textFormat: Text.PlainText
                    font: TravikFont.rounded64Bold
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "personalBest"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: gameOver.score.personalBest !== undefined
                    text: gameOver.isNewBest ? qsTr("Previous best beaten")
                                             : qsTr("Personal best %1").arg(gameOver.score.personalBest)
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
        }
        // Five figures of the run, one row each.
        Item {
            objectName: "statsCard"
            Layout.fillWidth: true
            visible: gameOver.score.score !== undefined
            implicitHeight: statsColumn.implicitHeight + 48
            GlassPanel {
                anchors.fill: parent
                tier: "medium"
            }
            Column {
                id: statsColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: TravikSpacing.xl
                spacing: TravikSpacing.lg
                Repeater {
                    model: [
                        [qsTr("Cards Survived"), String(gameOver.score.cardsSurvived || 0), TravikColor.textPrimary],
                        [qsTr("Max Combo"), "\u00d7" + (gameOver.score.maxCombo || 0), TravikColor.textPrimary],
                        [qsTr("Accuracy"), ReviewTextCatalog.accuracy(gameOver.score.accuracyPct || 0), TravikColor.textPrimary],
                        [qsTr("Total Time"), ReviewTextCatalog.clock(Math.floor(gameOver.score.totalTime || 0)), TravikColor.textPrimary],
                        [qsTr("Gems Earned"), "+" + (gameOver.score.gemsAwarded || 0), TravikColor.amberDeep]
                    ]
                    delegate: Item {
                        required property var modelData
                        required property int index
                        objectName: "statRow" + index
                        width: statsColumn.width
                        implicitHeight: Math.max(statLabel.implicitHeight, statValue.implicitHeight)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData[0] + " " + modelData[1]
                        Text {
                            id: statLabel
                            objectName: "statLabel"
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData[0]
                            textFormat: Text.PlainText
                            font: TravikFont.body
                            color: TravikColor.textSecondary
                        }
                        Text {
                            id: statValue
                            objectName: "statValue"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData[1]
                            textFormat: Text.PlainText
                            font: TravikFont.display24
                            color: modelData[2]
                        }
                    }
                }
            }
        }
        Item {
            objectName: "friendsCard"
            Layout.fillWidth: true
            visible: gameOver.friends.length > 0
            implicitHeight: friendsColumn.implicitHeight + 48
            GlassPanel {
                anchors.fill: parent
                tier: "medium"
            }
            Column {
                id: friendsColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: TravikSpacing.xl
                spacing: TravikSpacing.sm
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
                            font: TravikFont.display24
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
                            font: TravikFont.display24
                            color: TravikColor.textPrimary
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: TravikSpacing.lg
            LiquidButton {
                objectName: "tryAgainButton"
                text: qsTr("Try Again")
                systemImage: "arrow.counterclockwise"
                variant: "default"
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
}
