import QtQuick
import Travik.UI

// Shows the one active toast at the top-right of the window. toast: null or
// { id, message, kind ("info", "celebration", "warning", "streakLost"),
// mascotMood, onTap }. The owner clears it (the app state dismisses after 4 s).
Item {
    id: root
    property var toast: null
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property var kindStyle: ({
        info: { icon: "info.circle.fill", tint: TravikColor.lavenderSoft },
        celebration: { icon: "sparkles", tint: TravikColor.mintLight },
        warning: { icon: "exclamationmark.triangle.fill", tint: TravikColor.gold },
        streakLost: { icon: "flame.fill", tint: TravikColor.redLight }
    })
    readonly property var current: toast ? (kindStyle[toast.kind] || kindStyle.info) : kindStyle.info
    implicitHeight: card.y + card.height + 12

    // Top-right, 80 below the window's top and 20 from its trailing edge:
    // clear of the navigation bar and its tab strip. A new toast slides in
    // from the trailing edge.
    GlassPanel {
        id: card
        objectName: "toastCard"
        tier: "heavy"
        anchors.right: parent.right
        anchors.rightMargin: root.toast ? 20 : -width - 20
        y: 80
        opacity: root.toast ? 1 : 0
        width: Math.min(root.width - 40, 340, row.implicitWidth + 32)
        height: row.implicitHeight + 24
        Behavior on anchors.rightMargin { enabled: !root.reduceMotion; MotionAnimation { token: "popupSpring" } }
        Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "quickFade" } }
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.toast ? root.toast.message : ""

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10
            SymbolIcon { name: root.current.icon; size: 18; color: root.current.tint; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.min(root.width - 40, 340) - 32 - 28)
                text: root.toast ? root.toast.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.calloutMedium
                color: TravikColor.textPrimary
            }
        }
        TapHandler {
            enabled: !!root.toast && typeof root.toast.onTap === "function"
            onTapped: root.toast.onTap()
        }
    }
}
