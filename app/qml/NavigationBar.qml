// The bar across the top of the workspace: the mascot (a way back to
// Decks), the strip of six tab buttons with the active pill, and the streak
// and gem badges. While a review session is on screen it dims and takes no
// input.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Mascot
import Travik.Shell

FocusScope {
    id: bar

    required property AppState appState
    // Off while a modal overlay covers the window.
    property bool shortcutsEnabled: true
    readonly property var mascot: appState.mascot
    property int mascotClickTrigger: 0
    readonly property bool quiet: TravikAccessibility.reduceMotion || TravikAccessibility.reduceTransparency

    implicitHeight: 12 + 2 + 56 + 1
    opacity: appState.isReviewSessionActive ? (quiet ? 0.7 : 0.4) : 1.0
    enabled: !appState.isReviewSessionActive
    Behavior on opacity {
        enabled: !TravikAccessibility.reduceMotion
        NumberAnimation { duration: TravikMotion.duration("slowEase"); easing.type: Easing.OutCubic }
    }

    Rectangle {
        anchors.fill: parent
        color: TravikColor.deepNavy
    }

    RainbowGradientLine {
        id: moodLine
        anchors.top: parent.top
        anchors.topMargin: TravikSpacing.md
        anchors.left: parent.left
        anchors.right: parent.right
        height: 2
        mood: bar.mascot.mood
    }

    Item {
        id: row
        anchors.top: moodLine.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56

        KeyboardButton {
            id: mascotButton
            objectName: "mascotButton"
            anchors.left: parent.left
            anchors.leftMargin: TravikSpacing.xl
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            hoverEnabled: true
            scale: pressed ? 0.92 : (hovered ? 1.05 : 1.0)
            Behavior on scale {
                enabled: !TravikAccessibility.reduceMotion
                NumberAnimation { duration: TravikMotion.duration("reviewFade"); easing.type: Easing.OutBack }
            }
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Go to Decks"
            Accessible.name: "Go to Decks"
            onClicked: {
                bar.appState.selectTab("dashboard")
                bar.mascotClickTrigger += 1
            }
            contentItem: MascotView {
                mood: bar.mascot.mood
                size: 36
                equippedAccessories: bar.mascot.equippedAccessories
                showMoodOverlay: false
                externalTapTrigger: bar.mascotClickTrigger
            }
            background: Item {}
        }

        Flickable {
            id: strip
            objectName: "tabStrip"
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.horizontalCenter
            // At least 4 points of space on each side, between the mascot and the badges.
            width: Math.min(tabRow.width, parent.width - 2 * Math.max(24 + 44 + 4, badges.width + 24 + 4))
            height: 44
            contentWidth: tabRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            interactive: contentWidth > width
            focus: true
            activeFocusOnTab: true
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Tabs"
            ToolTip.visible: interactive && hoverHandler.hovered
            ToolTip.delay: 1200
            ToolTip.text: "Scroll horizontally to see more tabs · Ctrl+1–Ctrl+" + bar.appState.tabs.length + " to jump · ←/→ to cycle"

            HoverHandler { id: hoverHandler }

            Keys.onRightPressed: function(event) { bar.appState.stepTab("next"); event.accepted = true }
            Keys.onLeftPressed: function(event) { bar.appState.stepTab("previous"); event.accepted = true }

            // The active tab's pill, with its glow: one for the strip, so that
            // it glides from tab to tab (jumps with reduced motion).
            Rectangle {
                id: activePill
                objectName: "activeTabPill"
                readonly property Item target: {
                    const tabs = bar.appState.tabs
                    for (let i = 0; i < tabs.length; ++i)
                        if (tabs[i].raw === bar.appState.selectedTab) return tabButtons.itemAt(i)
                    return null
                }
                visible: target !== null
                x: target ? target.x : 0
                y: target ? target.y : 0
                width: target ? target.width : 0
                height: target ? target.height : 0
                radius: 10
                color: Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.25)
                border.width: 1
                border.color: Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.45)
                ShadowStack { preset: "navPillGlow"; radius: 10 }
                Behavior on x { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "tabIndicatorSpring" } }
            }

            Row {
                id: tabRow
                spacing: TravikSpacing.xs

                Repeater {
                    id: tabButtons
                    model: bar.appState.tabs
                    delegate: NavTabButton {
                        required property var modelData
                        required property int index
                        raw: modelData.raw
                        title: modelData.title
                        systemImage: modelData.systemImage
                        shortcutDigit: index + 1
                        active: bar.appState.selectedTab === modelData.raw
                        // The keyboard is on the strip: the active tab shows it.
                        focusShown: strip.activeFocus && active
                        shortcutEnabled: bar.shortcutsEnabled
                        onSelected: bar.appState.selectTab(modelData.raw)
                    }
                }
            }
        }

        Row {
            id: badges
            anchors.right: parent.right
            anchors.rightMargin: TravikSpacing.xl
            anchors.verticalCenter: parent.verticalCenter
            spacing: TravikSpacing.sm
            Accessible.role: Accessible.StaticText
            Accessible.name: "Streak " + bar.appState.streak + ", gems " + bar.appState.gems

            StreakBadge {
                anchors.verticalCenter: parent.verticalCenter
                streak: bar.appState.streak
                atRisk: false
            }
            GemBadge {
                anchors.verticalCenter: parent.verticalCenter
                gems: bar.appState.gems
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }
}
