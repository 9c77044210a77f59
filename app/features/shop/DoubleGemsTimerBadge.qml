// The golden capsule that counts down a running double-gems boost once a
// second ("59:59"), and fades away when it ends; it stays hidden once gone.
import QtQuick
import Travik.UI
import Travik.Features.Shop

Item {
    id: badge

    // The shop's view model: its clock says how long is left.
    required property var viewModel
    property date expiresAt: new Date(NaN)
    property int remainingSeconds: Math.max(0, viewModel.secondsUntil(expiresAt))
    property bool isVisible: true
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool showing: isVisible && remainingSeconds > 0

    objectName: "doubleGemsBadge"
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    visible: showing || fadeOut.running
    opacity: showing ? 1 : 0
    Behavior on opacity { enabled: !badge.reduceMotion; NumberAnimation { id: fadeOut; duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.StaticText
    Accessible.name: ShopTexts.countdownAccessibility(remainingSeconds)

    function refreshRemaining() {
        const left = viewModel.secondsUntil(expiresAt)
        if (left < 1) isVisible = false
        else remainingSeconds = left
    }
    onExpiresAtChanged: refreshRemaining()
    Component.onCompleted: refreshRemaining()

    Timer {
        interval: 1000
        repeat: true
        running: badge.showing
        onTriggered: badge.refreshRemaining()
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.15)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: TravikSpacing.xs
        SymbolIcon { name: "sparkles"; size: 11; color: TravikColor.warning; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "doubleGemsCountdown"
            text: ShopTexts.countdownText(badge.remainingSeconds)
            textFormat: Text.PlainText
            font: TravikFont.captionBold
            color: TravikColor.warning
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
