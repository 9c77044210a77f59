// The sync banner: one row for what the sync service is doing (running,
// complete, offline, linked, paused). The finished rows hide themselves
// after 3 s (complete) or 4 s (linked) by setting the service back to idle;
// the failure row is a button that retries. A run's end plays a haptic
// once per change of phase. Under any row, a note when the backend's clock
// shows this computer's more than five minutes off. The failure text comes
// from outside: plain text.
import QtQuick
import Travik.UI
import Travik.Features.Sync

Item {
    id: banner

    required property SyncService service
    readonly property string kind: service ? service.rowKind : ""
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal retryRequested()

    objectName: "syncBanner"
    visible: kind !== ""
    implicitHeight: kind !== "" ? panel.height : 0

    property string lastPhase: service ? service.phase : "idle"
    Connections {
        target: banner.service
        function onProgressChanged() {
            const phase = banner.service.phase
            if (phase === banner.lastPhase) return
            banner.lastPhase = phase
            if (phase === "complete" || phase === "linkedExisting") TravikHaptics.perform("levelChange")
            else if (phase === "failed") TravikHaptics.perform("generic")
        }
    }

    // The wait of a finished row ends with the row: a newer phase restarts or stops it.
    Timer {
        running: banner.service !== null && banner.service.rowHideAfterMs > 0
        interval: banner.service ? Math.max(1, banner.service.rowHideAfterMs) : 1
        onTriggered: banner.service.resetToIdle()
    }

    // The banner floats over the screen: an opaque backing keeps what lies
    // beneath from showing through the glass.
    Rectangle {
        x: panel.x
        width: panel.width
        height: panel.height
        radius: panel.panelRadius
        color: Qt.rgba(0.1, 0.11, 0.17, 0.96)
        opacity: panel.opacity
    }

    GlassPanel {
        id: panel
        x: 16
        width: banner.width - 32
        height: row.implicitHeight + 32
        tier: banner.kind === "running" || banner.kind === "failure" ? "medium" : "light"
        opacity: banner.kind !== "" ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: TravikMotion.duration("dialogFade"); easing.type: Easing.OutQuad } }

        Row {
            id: row
            x: 16
            y: 16
            width: parent.width - 32
            spacing: TravikSpacing.lg
            Item {
                width: 28; height: 28
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
                SymbolIcon {
                    id: icon
                    objectName: "syncBannerIcon"
                    anchors.centerIn: parent
                    size: 20
                    name: banner.kind === "running" ? "arrow.triangle.2.circlepath"
                        : banner.kind === "success" ? "checkmark.circle.fill"
                        : banner.kind === "offline" ? "wifi.slash"
                        : banner.kind === "linked" ? "link.icloud"
                        : "exclamationmark.circle.fill"
                    color: banner.kind === "running" ? TravikColor.accent
                         : banner.kind === "success" || banner.kind === "linked" ? TravikColor.success
                         : banner.kind === "offline" ? TravikColor.textSecondary
                         : TravikColor.warning
                    RotationAnimation on rotation {
                        running: banner.kind === "running" && !banner.reduceMotion
                        from: 0; to: 360; duration: TravikMotion.duration("spin"); loops: Animation.Infinite
                    }
                }
            }
            Column {
                width: row.width - 44
                spacing: TravikSpacing.xxs
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "syncBannerTitle"
                    width: parent.width
                    text: banner.service ? banner.service.rowTitle : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: banner.kind === "linked" ? 2 : banner.kind === "success" ? 100 : 1
                    elide: Text.ElideRight
                    font.family: TravikFont.body.family; font.pixelSize: TravikFont.body.pixelSize; font.bold: true
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "syncBannerSubtitle"
                    width: parent.width
                    visible: text !== ""
                    text: banner.service ? banner.service.rowSubtitle : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
                Text {
                    objectName: "syncBannerClockNotice"
                    width: parent.width
                    visible: text !== ""
                    text: banner.service ? banner.service.clockNotice : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.warning
                }
            }
        }
        Accessible.role: banner.kind === "failure" ? Accessible.Button : Accessible.StaticText
        Accessible.name: !banner.service ? ""
            : banner.service.clockNotice === "" ? banner.service.rowAccessibleName
            : banner.service.rowAccessibleName + " " + banner.service.clockNotice
        Accessible.onPressAction: if (banner.kind === "failure") banner.retryRequested()
        TapHandler {
            enabled: banner.kind === "failure"
            onTapped: banner.retryRequested()
        }
    }
}
