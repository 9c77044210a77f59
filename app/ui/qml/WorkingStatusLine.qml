import QtQuick
import Travik.UI

// A one-line narration of a long job that changes as the job takes longer.
// tiers: list of { after (s), text, isWarning }; startedAt: a Date or null.
Item {
    id: root
    property var startedAt: null
    property var tiers: []
    property real showElapsedAfter: 3
    property bool centered: false
    property date now: TravikClock.now()
    readonly property real elapsed: startedAt ? (now.getTime() - startedAt.getTime()) / 1000 : 0
    readonly property int tierIndex: TravikWorking.currentTier(tiers, elapsed)
    readonly property var tier: tierIndex >= 0 ? tiers[tierIndex] : null
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    implicitHeight: Math.max(line.implicitHeight, 16)
    implicitWidth: line.implicitWidth
    Accessible.role: Accessible.StaticText
    Accessible.name: tier ? tier.text : "Working"

    Timer {
        interval: 500
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: root.now = TravikClock.now()
    }

    Row {
        id: line
        spacing: TravikSpacing.sm
        anchors.verticalCenter: parent.verticalCenter
        anchors.horizontalCenter: root.centered ? parent.horizontalCenter : undefined
        anchors.left: root.centered ? undefined : parent.left
        visible: root.tier !== null
        opacity: visible ? 1 : 0
        Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "quickFade" } }

        StreamingDotsView { scale: 0.75; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(40, root.width - 120))
            text: root.tier ? root.tier.text : ""
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: root.tier && root.tier.isWarning ? TravikColor.warning : TravikColor.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: root.centered ? Text.AlignHCenter : Text.AlignLeft
        }
        Rectangle {
            visible: root.elapsed >= root.showElapsedAfter
            anchors.verticalCenter: parent.verticalCenter
            width: badge.implicitWidth + 16
            height: badge.implicitHeight + 4
            radius: height / 2
            color: TravikColor.surfaceFill
            Text {
                id: badge
                anchors.centerIn: parent
                text: TravikWorking.elapsedBadgeText(root.elapsed)
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
        }
    }
}
