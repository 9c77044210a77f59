// The end of a session: what was reviewed and earned, the best run, and
// "Done".
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Review

Item {
    id: summary

    property int reviewedCount: 0
    property int gemsEarned: 0
    property bool isDoubleGems: false
    property bool isPerfect: false
    property int bestRun: 0
    signal dismiss()

    objectName: "sessionSummaryView"

    GlassPanel {
        anchors.fill: panel
        tier: "heavy"
    }
    ColumnLayout {
        id: panel
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 460)
        spacing: 14

        Text {
            Layout.topMargin: 28
            Layout.alignment: Qt.AlignHCenter
            text: summary.isPerfect ? qsTr("Perfect Session!") : qsTr("Session Complete!")
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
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
