// The home screen's arrangement below 1160 points wide: one scrolling
// column with the tiles, the streak warning, the friends card, the hero
// panel and the deck list (the compact tier lists the decks first) and the
// activity cards.
//
//   view             the DashboardView
//   bottomClearance  the room the floating button takes at the bottom
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Account

Item {
    id: single

    required property Item view
    property real bottomClearance: 0

    objectName: "singleColumn"

    DashboardStateBlock {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 680)
        view: single.view
        visible: single.view.state_ !== "content"
    }
    DashboardNoDecks {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        view: single.view
    }

    ScrollView {
        id: column
        objectName: "singleColumnScroll"
        visible: single.view.state_ === "content"
        anchors.fill: parent
        contentWidth: availableWidth
        Column {
            id: sections
            objectName: "singleColumnSections"
            width: column.availableWidth
            topPadding: TravikSpacing.sm
            spacing: TravikSpacing.xl
            readonly property real itemWidth: Math.min(width - 32, 680)

            BackupPromptCard {
                objectName: "singleColumnBackupPrompt"
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                visible: single.view.account !== null && single.view.account.backupPromptVisible
                onSignIn: single.view.account.showAuthSheet = true
                onDismiss: single.view.account.dismissBackupCTA()
            }
            StatTiles {
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                compact: single.view.compactTier
                viewModel: single.view.viewModel
                onStatsRequested: single.view.statsRequested()
                onStudyRequested: single.view.startNextStudyDeck()
            }
            // Shrinks and glows while pressed and tilts towards the
            // pointer; its study and close buttons keep their clicks.
            TiltOnHover {
                objectName: "streakAtRiskTilt"
                visible: single.view.viewModel.streakAtRiskMessage !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                height: streakAlert.implicitHeight
                TapPulse {
                    objectName: "streakAtRiskPulse"
                    anchors.fill: parent
                    StreakAtRiskCard {
                        id: streakAlert
                        anchors.fill: parent
                        message: single.view.viewModel.streakAtRiskMessage
                        urgent: single.view.now.getHours() > 17
                        onDismissRequested: single.view.viewModel.dismissStreakAlert()
                        onStudyRequested: single.view.startNextStudyDeck()
                    }
                }
            }
            SocialFriendsCard {
                objectName: "singleColumnFriendsCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                visible: single.view.showsFriendsCard
                stats: single.view.viewModel.friendsThisWeek
                onFriendsRequested: single.view.friendsRequested()
                onFriendRequested: function(userId) { single.view.friendProfileRequested(userId) }
            }
            // The compact tier lists the decks first, the others the hero.
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                spacing: TravikSpacing.xl
                HeroPanel {
                    visible: !single.view.compactTier
                    width: parent.width
                    viewModel: single.view.viewModel
                    mascotModel: single.view.mascotModel
                    onStudyRequested: single.view.startNextStudyDeck()
                }
                DashboardDeckPanel {
                    width: parent.width
                    view: single.view
                    compact: single.view.compactTier
                }
                HeroPanel {
                    visible: single.view.compactTier
                    width: parent.width
                    compact: true
                    viewModel: single.view.viewModel
                    mascotModel: single.view.mascotModel
                    onStudyRequested: single.view.startNextStudyDeck()
                }
            }
            DashboardActivityCards {
                view: single.view
                visible: single.view.viewModel.hasActivity
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
            }
            // The last section scrolls clear of the floating button.
            Item { width: 1; height: single.bottomClearance }
        }
    }
    KeepFocusInView { flickable: column.contentItem }
}
