import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Social

// One leaderboard line: the real rank, avatar, handle ("YOU" for the
// user), reviews in the window, the co-study streak, the move since the
// last visit, the daily bars and, for friends, the nudge button. A tap on
// a friend's line opens their profile.
KeyboardButton {
    id: root
    required property var row
    required property FriendGraphViewModel graph
    readonly property bool mine: row.isLocalUser === true
    readonly property var delta: row.rankDelta

    objectName: "friendRow_" + row.handle
    enabled: !mine
    hoverEnabled: true
    implicitHeight: Math.max(64, content.implicitHeight + 20)
    Accessible.name: (mine ? "Rank " + row.rank + ", You, " + row.totalReviews + " reviews"
                      : "Rank " + row.rank + ", @" + row.handle + ", " + row.totalReviews + " reviews"
                        + (row.coStudyStreak >= 1 ? ", " + row.coStudyStreak + " day co-study streak" : ""))
    Accessible.description: mine ? "" : "View profile"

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
            id: content
            anchors.left: parent.left
            anchors.leftMargin: 16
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
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: TravikSpacing.md
            Sparkline {
                anchors.verticalCenter: parent.verticalCenter
                width: 72
                height: 36
                values: root.row.dailyCounts
            }
            Loader {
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
