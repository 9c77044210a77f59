import QtQuick
import Travik.UI

// The card a shared streak milestone raises at the foot of the Friends tab:
// a flame, "@handle · N-day streak" over "You two have been studying
// together for N days.", and "Dismiss". It shows for 4 s after each new
// milestone; a later milestone replaces the card and gets its own 4 s
// (were the earlier one's 4 s kept, a milestone arriving late in them would
// be on screen too briefly to read, unlike every other toast of the app).
// It slides up as it fades in and only fades out (with reduce motion it
// only fades).
Item {
    id: root
    // { handle, streak } or null.
    property var milestone: null
    property bool shown: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    objectName: "milestoneToast"
    implicitHeight: card.height
    visible: card.opacity > 0

    function show(next) {
        if (!next) return
        milestone = next
        shown = true
        hideTimer.restart()
    }
    function dismiss() { shown = false }

    Timer { id: hideTimer; interval: 4000; onTriggered: root.shown = false }

    GlassPanel {
        id: card
        width: parent.width
        height: row.implicitHeight + 32
        tier: "medium"
        opacity: root.shown ? 1 : 0
        y: root.shown || root.reduceMotion ? 0 : height
        Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "gentleSpring" } }
        // Only the entrance moves; leaving is a fade in place.
        Behavior on y { enabled: !root.reduceMotion && root.shown; MotionAnimation { token: "gentleSpring" } }
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.milestone ? "@" + root.milestone.handle + " reached a " + root.milestone.streak
                                          + "-day co-study streak with you." : ""

        Row {
            id: row
            x: 16
            y: 16
            width: parent.width - 32
            spacing: TravikSpacing.sm
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "flame.fill"
                size: 16
                color: TravikColor.warning
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 16 - dismissButton.width - 2 * parent.spacing
                spacing: TravikSpacing.xxs
                Text {
                    objectName: "milestoneTitle"
                    width: parent.width
                    text: root.milestone ? "@" + root.milestone.handle + " \u00B7 " + root.milestone.streak + "-day streak" : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TravikFont.bodySemibold
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "milestoneLine"
                    width: parent.width
                    text: root.milestone ? "You two have been studying together for " + root.milestone.streak + " days." : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
            KeyboardButton {
                id: dismissButton
                objectName: "milestoneDismiss"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                Accessible.name: "Dismiss"
                onClicked: root.dismiss()
                contentItem: SymbolIcon {
                    name: "xmark"
                    size: 12
                    bold: true
                    color: TravikColor.textTertiary
                }
                background: Item {}
            }
        }
    }
}
