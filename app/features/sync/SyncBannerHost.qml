// Where a screen shows sync: the banner, and the alert "Sync failed.
// Retry?" raised once each time a run comes to a failure (a second failure
// in a row only changes the banner's text). "Later" leaves the banner's
// failure row, which retries when tapped.
import QtQuick
import Travik.Shell
import Travik.Features.Sync

Item {
    id: host

    required property AppServices services
    property var overlays: null
    readonly property SyncService service: center.service

    objectName: "syncBannerHost"
    implicitHeight: banner.implicitHeight
    visible: banner.kind !== ""

    SyncCenter { id: center; services: host.services }

    function retry() { if (host.service) host.service.retry() }

    property bool lastWasFailure: service !== null && service.phase === "failed"
    property var alert: null
    Connections {
        target: host.service
        function onProgressChanged() {
            const failure = host.service.phase === "failed"
            if (failure && !host.lastWasFailure && host.overlays && !host.alert) {
                const message = host.service.message
                host.alert = host.overlays.showDialog({
                    title: "Sync failed. Retry?",
                    message: message,
                    actions: [
                        { title: "Retry", action: function() { host.retry() } },
                        { title: "Later", role: "cancel" }
                    ]
                })
                if (host.alert && host.alert.closed) host.alert.closed.connect(function() { host.alert = null })
            }
            host.lastWasFailure = failure
        }
    }

    SyncBanner {
        id: banner
        width: host.width
        service: host.service
        onRetryRequested: host.retry()
    }
}
