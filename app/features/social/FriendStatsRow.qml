import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Social

// One leaderboard line: the real rank, avatar, handle ("YOU" for the
// user), reviews in the window, the co-study streak, the move since the
// last visit, the daily bars and, for friends, the nudge button. A tap on
// a friend's line opens their profile. The press pulse wraps the whole
// line, outside its button, so the user's own line, whose button is
// disabled, still answers a press.
TapPulse {
    id: root
    required property var row
    required property FriendGraphViewModel graph
    readonly property bool mine: row.isLocalUser === true
    readonly property var delta: row.rankDelta
    signal clicked()

    objectName: "friendPulse_" + row.handle
    implicitHeight: button.implicitHeight
    // The nudge's failure text hangs below the line: over the next line, not under it.
    z: nudge.item && nudge.item.toast !== "" ? 1 : 0

    KeyboardButton {
        id: button
        readonly property var row: root.row
        objectName: "friendRow_" + root.row.handle
        anchors.fill: parent
        enabled: !root.mine
        hoverEnabled: true
        implicitHeight: Math.max(64, summary.implicitHeight + 20)
        Accessible.name: (root.mine ? "Rank " + root.row.rank + ", You, " + root.row.totalReviews + " reviews"
                          : "Rank " + root.row.rank + ", @" + root.row.handle + ", " + root.row.totalReviews + " reviews"
                            + (root.row.coStudyStreak >= 1 ? ", " + root.row.coStudyStreak + " day co-study streak" : ""))
        Accessible.description: root.mine ? "" : "View profile"
        onClicked: root.clicked()

        background: GlassPanel {
            tier: "light"
            Rectangle {
                anchors.fill: parent
                radius: TravikRadius.xl
                color: "transparent"
                border.width: root.mine ? 2 : 0
                border.color: TravikColor.accent
            }
        }
        contentItem: Item {
            Row {
                id: summary
                anchors.left: parent.left
                anchors.leftMargin: TravikSpacing.lg
                anchors.verticalCenter: parent.verticalCenter
                spacing: TravikSpacing.md
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    text: root.row.rank
                    textFormat: Text.PlainText
                    font: TravikFont.bodyRoundedBold
                    color: root.row.rank <= 3 ? TravikColor.accent : TravikColor.textSecondary
                }
                GeneratedAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    handle: root.row.handle
                    friendStreak: root.row.coStudyStreak
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: TravikSpacing.xxs
                    Text {
                        text: root.mine ? "YOU" : "@" + root.row.handle
                        textFormat: Text.PlainText
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                    Row {
                        spacing: TravikSpacing.sm
                        Text {
                            text: root.row.totalReviews + " reviews"
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: TravikColor.textSecondary
                        }
                        Text {
                            visible: !root.mine && root.row.coStudyStreak > 0
                            text: root.row.coStudyStreak + "d together"
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: TravikColor.amber
                        }
                        Text {
                            visible: root.delta !== undefined && root.delta !== null && root.delta !== 0
                            text: root.delta > 0 ? "\u25B2" + root.delta : "\u25BC" + (-root.delta)
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: root.delta > 0 ? TravikColor.success : TravikColor.warning
                            Accessible.name: root.delta > 0 ? "Moved up " + root.delta : "Moved down " + (-root.delta)
                        }
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: TravikSpacing.lg
                anchors.verticalCenter: parent.verticalCenter
                spacing: TravikSpacing.md
                Sparkline {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 72
                    height: 36
                    values: root.row.dailyCounts
                }
                Loader {
                    id: nudge
                    anchors.verticalCenter: parent.verticalCenter
                    active: !root.mine
                    sourceComponent: NudgeButton {
                        graph: root.graph
                        recipientId: root.row.id
                        handle: root.row.handle
                    }
                }
            }
        }
    }
}
