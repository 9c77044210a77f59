// The end of a session: what was reviewed and earned, the best run, and
// "Done".
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Review

Item {
    id: summary

    property int reviewedCount: 0
    property int gemsEarned: 0
    property bool isDoubleGems: false
    property bool isPerfect: false
    property int bestRun: 0
    // A failure of the session's close (an owed bonus), or "".
    property string errorText: ""
    signal dismiss()

    // The gem geyser of a perfect session: the mascot plays its 22 frames
    // once from geyserStart at 12 a second and rests on the last; then it
    // turns smug. A tap skips to the end; reduced motion ends it at once.
    readonly property var geyserFrames: TravikArt.gemGeyserFrames
    property real geyserStart: NaN
    property bool geyserDone: false

    objectName: "sessionSummaryView"

    // Each showing of a perfect summary plays the geyser once.
    function startGeyser() {
        geyserDone = false
        geyserStart = visible && isPerfect ? Date.now() / 1000 : NaN
    }
    onVisibleChanged: startGeyser()
    onIsPerfectChanged: startGeyser()
    Component.onCompleted: startGeyser()
    TapHandler {
        enabled: summary.isPerfect && !summary.geyserDone
        onTapped: summary.geyserDone = true
    }

    GlassPanel {
        anchors.fill: panel
        tier: "heavy"
    }
    ColumnLayout {
        id: panel
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 460)
        spacing: 14

        // The mascot: celebrating after an ordinary session; a perfect one
        // plays the gem geyser once, then the mascot turns smug.
        Item {
            Layout.topMargin: 20
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 176
            Layout.preferredHeight: 176
            MascotView {
                objectName: "summaryMascot"
                readonly property bool geyser: summary.isPerfect && !summary.geyserDone
                anchors.centerIn: parent
                size: 160
                mood: summary.isPerfect && summary.geyserDone ? "smug" : "celebrating"
                showMoodOverlay: !geyser
                autoplaySprite: true
                spriteFrameOverride: geyser ? summary.geyserFrames : null
                oneShotStart: geyser ? summary.geyserStart : NaN
                oneShotRestIndex: summary.geyserFrames.length - 1
                onOneShotComplete: summary.geyserDone = true
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: summary.isPerfect ? qsTr("Perfect Session!") : qsTr("Session Complete!")
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: summary.isPerfect ? TravikColor.gold : TravikColor.textPrimary
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 36
            Stat { objectName: "reviewedStat"; label: qsTr("REVIEWED"); value: String(summary.reviewedCount) }
            Stat { objectName: "gemsStat"; label: qsTr("GEMS"); value: "+" + summary.gemsEarned }
            Stat {
                objectName: "bestRunStat"
                visible: summary.bestRun >= 2
                label: qsTr("BEST RUN")
                value: String(summary.bestRun)
            }
        }
        Text {
            objectName: "recapText"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: panel.width - 48
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: ReviewTextCatalog.recap(summary.isPerfect, summary.reviewedCount, summary.gemsEarned,
                                          summary.isDoubleGems)
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        Text {
            objectName: "summaryError"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: panel.width - 48
            visible: summary.errorText !== ""
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: summary.errorText
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.warning
        }
        LiquidButton {
            objectName: "summaryDoneButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 28
            text: qsTr("Done")
            variant: "primary"
            onClicked: summary.dismiss()
        }
    }

    component Stat: Column {
        property string label: ""
        property string value: ""
        spacing: TravikSpacing.xxs
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.value
            textFormat: Text.PlainText
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.label
            textFormat: Text.PlainText
            font: TravikFont.captionBold
            color: TravikColor.textTertiary
        }
    }
}
