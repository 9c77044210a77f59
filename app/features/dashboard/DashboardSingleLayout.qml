// The home screen's arrangement below 1160 points wide: one scrolling
// column with the tiles, the streak warning, the friends card, the hero
// panel and the deck list (the compact tier lists the decks first) and the
// activity cards. What it is given and asks for besides: DashboardLayout.
//
//   compact          the compact layout tier
//   now              the hour decides how urgent the streak warning sounds
//   bottomClearance  the room the floating button takes at the bottom
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Account

DashboardLayout {
    id: single

    required property bool compact
    required property date now
    property real bottomClearance: 0

    objectName: "singleColumn"

    DashboardStateBlock {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 680)
        viewModel: single.viewModel
        phase: single.phase
        visible: single.phase !== "content"
    }
    DashboardNoDecks {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        showsWelcome: single.showsWelcome
        showsKeychainWait: single.showsKeychainWait
        onStarterDecksRequested: single.starterDecksRequested()
        onCreateDeckRequested: single.createRequested("deck")
        onImportFileRequested: single.importFileRequested()
        onKeychainReadRequested: single.keychainReadRequested()
    }

    ScrollView {
        id: column
        objectName: "singleColumnScroll"
        visible: single.phase === "content"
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
                visible: single.showsBackupPrompt
                onSignIn: single.signInRequested()
                onDismiss: single.backupPromptDismissed()
            }
            StatTiles {
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                compact: single.compact
                viewModel: single.viewModel
                onStatsRequested: single.statsRequested()
                onStudyRequested: single.nextStudyRequested()
            }
            // Shrinks and glows while pressed and tilts towards the
            // pointer; its study and close buttons keep their clicks.
            TiltOnHover {
                objectName: "streakAtRiskTilt"
                visible: single.viewModel.streakAtRiskMessage !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                height: streakAlert.implicitHeight
                TapPulse {
                    objectName: "streakAtRiskPulse"
                    anchors.fill: parent
                    StreakAtRiskCard {
                        id: streakAlert
                        anchors.fill: parent
                        message: single.viewModel.streakAtRiskMessage
                        urgent: single.now.getHours() > 17
                        onDismissRequested: single.viewModel.dismissStreakAlert()
                        onStudyRequested: single.nextStudyRequested()
                    }
                }
            }
            SocialFriendsCard {
                objectName: "singleColumnFriendsCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                visible: single.showsFriendsCard
                stats: single.viewModel.friendsThisWeek
                onFriendsRequested: single.friendsRequested()
                onFriendRequested: function(userId) { single.friendProfileRequested(userId) }
            }
            // The compact tier lists the decks first, the others the hero.
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
                spacing: TravikSpacing.xl
                HeroPanel {
                    visible: !single.compact
                    width: parent.width
                    viewModel: single.viewModel
                    mascotModel: single.mascotModel
                    onStudyRequested: single.nextStudyRequested()
                }
                DashboardDeckPanel {
                    width: parent.width
                    viewModel: single.viewModel
                    compact: single.compact
                    Component.onCompleted: single.relayDeckPanel(this)
                }
                HeroPanel {
                    visible: single.compact
                    width: parent.width
                    compact: true
                    viewModel: single.viewModel
                    mascotModel: single.mascotModel
                    onStudyRequested: single.nextStudyRequested()
                }
            }
            DashboardActivityCards {
                viewModel: single.viewModel
                onStatsRequested: single.statsRequested()
                visible: single.viewModel.hasActivity
                anchors.horizontalCenter: parent.horizontalCenter
                width: sections.itemWidth
            }
            // The last section scrolls clear of the floating button.
            Item { width: 1; height: single.bottomClearance }
        }
    }
    KeepFocusInView { flickable: column.contentItem }
}
