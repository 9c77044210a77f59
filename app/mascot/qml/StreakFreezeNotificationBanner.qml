// "Streak Freeze Used!" at the top of the home screen: it hides itself
// after 5 s, or on a tap or an upward flick past 40 points, then reports
// `dismissed` (which may come more than once: the owner's handler must be
// harmless to repeat). Its timer belongs to it and stops when it goes.
import QtQuick
import Travik.UI
import Travik.Mascot

Item {
    id: banner
    property int streakDays: 0
    property bool isShowing: true
    property real dragOffset: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal dismissed()

    objectName: "streakFreezeBanner"
    implicitHeight: card.height
    Accessible.role: Accessible.AlertMessage
    Accessible.name: "Streak freeze used. Your " + streakDays + "-day streak is safe."
    Component.onCompleted: TravikHaptics.perform("alignment")

    function dismiss() {
        if (!isShowing) { dismissed(); return }
        isShowing = false
        if (reduceMotion) dismissed()
        else hide.start()
    }
    Timer { running: banner.isShowing; interval: 5000; onTriggered: banner.dismiss() }
    NumberAnimation {
        id: hide
        target: card; property: "opacity"; to: 0; duration: TravikMotion.duration("formFade"); easing.type: Easing.OutQuad
        onFinished: banner.dismissed()
    }

    Rectangle {
        id: card
        visible: banner.isShowing || hide.running
        x: 16
        y: banner.reduceMotion ? 0 : banner.dragOffset
        width: banner.width - 32
        height: row.implicitHeight + 32
        radius: TravikRadius.lg
        color: Qt.rgba(0.12, 0.13, 0.2, 0.92)
        border.color: TravikColor.surfaceFillStrong
        border.width: 1
        opacity: MascotCatalog.bannerOpacity(banner.dragOffset)
        Row {
            id: row
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: TravikSpacing.lg
            spacing: TravikSpacing.sm
            SymbolIcon { name: "snowflake"; size: 20; color: TravikColor.infoBlue; anchors.verticalCenter: parent.verticalCenter }
            Column {
                spacing: TravikSpacing.xs
                Text {
                    text: "Streak Freeze Used!"
                    textFormat: Text.PlainText
                    font.family: TravikFont.body.family; font.pixelSize: TravikFont.body.pixelSize; font.bold: true
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "streakFreezeLine"
                    text: "Your " + banner.streakDays + "-day streak is safe."
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
        }
        TapHandler { onTapped: banner.dismiss() }
        DragHandler {
            target: null
            dragThreshold: 2
            onTranslationChanged: banner.dragOffset = MascotCatalog.bannerDragOffset(translation.y)
            onActiveChanged: {
                if (active) return
                if (translation.y < -40) banner.dismiss()
                else if (banner.reduceMotion) banner.dragOffset = 0
                else springBack.start()
            }
        }
        SpringMotion { id: springBack; target: banner; property: "dragOffset"; to: 0; response: 0.38; dampingFraction: 0.7 }
    }
}
