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

    // The gem geyser of a perfect session: 22 steps at 12 a second, played
    // once and resting on the last; a tap or reduced motion skips to it.
    readonly property var geyserFrames: TravikArt.gemGeyserFrames
    property int geyserStep: 0
    readonly property bool geyserDone: geyserStep >= geyserFrames.length - 1

    objectName: "sessionSummaryView"

    onVisibleChanged: if (visible && isPerfect) geyserStep = TravikAccessibility.reduceMotion ? geyserFrames.length - 1 : 0
    Timer {
        interval: 1000 / 12
        repeat: true
        running: summary.visible && summary.isPerfect && !summary.geyserDone
        onTriggered: summary.geyserStep++
    }
    TapHandler {
        enabled: summary.isPerfect && !summary.geyserDone
        onTapped: summary.geyserStep = summary.geyserFrames.length - 1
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
            Image {
                objectName: "gemGeyser"
                anchors.centerIn: parent
                width: 160
                height: 160
                visible: summary.isPerfect && !summary.geyserDone
                fillMode: Image.PreserveAspectFit
                source: visible ? summary.geyserFrames[Math.min(summary.geyserStep, summary.geyserFrames.length - 1)] : ""
            }
            MascotView {
                objectName: "summaryMascot"
                anchors.centerIn: parent
                visible: !summary.isPerfect || summary.geyserDone
                size: 160
                mood: summary.isPerfect ? "smug" : "celebrating"
                showMoodOverlay: true
                autoplaySprite: true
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
        spacing: 2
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
