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
        geyserStart = visible && isPerfect ? MascotCatalog.nowSeconds() : NaN
    }
    onVisibleChanged: {
        startGeyser()
        reveal()
    }
    onIsPerfectChanged: startGeyser()
    Component.onCompleted: {
        startGeyser()
        reveal()
    }
    TapHandler {
        enabled: summary.isPerfect && !summary.geyserDone
        onTapped: summary.geyserDone = true
    }

    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    // Set once the summary is shown: the mascot grows to full size and the
    // rows below it come in one after another (at once with reduced motion).
    property bool showContent: false
    function reveal() {
        showContent = false
        if (!visible) return
        if (reduceMotion) showContent = true
        else contentDelay.restart()
    }
    Timer { id: contentDelay; interval: 100; onTriggered: summary.showContent = true }

    // Confetti behind everything, once per showing.
    Loader {
        objectName: "summaryConfetti"
        anchors.fill: parent
        active: summary.visible
        sourceComponent: ConfettiView {}
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, panel.implicitHeight + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: panel
        x: (scroller.width - width) / 2
        y: Math.max(24, (scroller.contentHeight - implicitHeight) / 2)
        width: Math.min(scroller.width - 48, 460)
        spacing: TravikSpacing.xl

        // The mascot: celebrating after an ordinary session; a perfect one
        // plays the gem geyser once, then the mascot turns smug.
        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 176
            Layout.preferredHeight: 176
            scale: summary.showContent || summary.reduceMotion ? 1 : 0.92
            Behavior on scale {
                enabled: !summary.reduceMotion
                SpringAnimation { spring: 4; damping: 0.35 }
            }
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
            objectName: "summaryTitle"
            Layout.alignment: Qt.AlignHCenter
            text: summary.isPerfect ? qsTr("Perfect Session!") : qsTr("Session Complete!")
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: summary.isPerfect ? TravikColor.warning : TravikColor.textPrimary
            opacity: titleReveal.progress
            transform: Translate { y: 8 * (1 - titleReveal.progress) }
            CascadeReveal { id: titleReveal; step: 1 }
        }
        Text {
            objectName: "recapText"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: panel.width
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: ReviewTextCatalog.recap(summary.isPerfect, summary.reviewedCount, summary.gemsEarned,
                                          summary.isDoubleGems)
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
            opacity: recapReveal.progress
            transform: Translate { y: 8 * (1 - recapReveal.progress) }
            CascadeReveal { id: recapReveal; step: 2 }
        }
        Item {
            objectName: "summaryCounters"
            Layout.fillWidth: true
            implicitHeight: counters.implicitHeight + 48
            opacity: countersReveal.progress
            transform: Translate { y: 8 * (1 - countersReveal.progress) }
            CascadeReveal { id: countersReveal; step: 3 }
            GlassPanel {
                anchors.fill: parent
                tier: "medium"
            }
            Row {
                id: counters
                anchors.centerIn: parent
                spacing: TravikSpacing.xxl
                Stat {
                    objectName: "reviewedStat"
                    symbol: "checkmark.circle.fill"
                    tint: TravikColor.success
                    label: qsTr("REVIEWED")
                    value: String(summary.reviewedCount)
                }
                Stat {
                    objectName: "gemsStat"
                    symbol: "diamond.fill"
                    tint: TravikColor.infoBlue
                    label: qsTr("GEMS")
                    value: String(summary.gemsEarned)
                }
                Stat {
                    objectName: "bestRunStat"
                    visible: summary.bestRun >= 2
                    symbol: "flame.fill"
                    tint: TravikColor.warning
                    label: qsTr("BEST RUN")
                    value: String(summary.bestRun)
                }
            }
        }
        Text {
            objectName: "summaryError"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: panel.width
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
            text: qsTr("Done")
            variant: "default"
            onClicked: summary.dismiss()
            opacity: doneReveal.progress
            transform: Translate { y: 8 * (1 - doneReveal.progress) }
            CascadeReveal { id: doneReveal; step: 4 }
        }
    }
    }

    // One row's part of the cascade: 0 while hidden, 1 once shown, reached
    // `step` × 0.12 s after the summary shows its content.
    component CascadeReveal: QtObject {
        property int step: 1
        property real progress: summary.showContent || summary.reduceMotion ? 1 : 0
        Behavior on progress {
            enabled: !summary.reduceMotion
            SequentialAnimation {
                PauseAnimation { duration: 120 * step }
                NumberAnimation { duration: TravikMotion.duration("gentleSpring"); easing.type: Easing.OutCubic }
            }
        }
    }

    component Stat: Column {
        id: stat
        property string symbol: ""
        property color tint: TravikColor.textPrimary
        property string label: ""
        property string value: ""
        spacing: TravikSpacing.xs
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: TravikSpacing.xs
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: stat.symbol
                size: 20
                color: stat.tint
            }
            Text {
                objectName: "statValue"
                anchors.verticalCenter: parent.verticalCenter
                text: stat.value
                textFormat: Text.PlainText
                font: TravikFont.display24
                color: TravikColor.textPrimary
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: stat.label
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.label11Semibold.family, pixelSize: TravikFont.label11Semibold.pixelSize,
                            weight: Font.DemiBold, letterSpacing: 1 })
            color: TravikColor.textTertiary
        }
    }
}
