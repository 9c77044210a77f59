// Before the first-run flow is complete the window shows only its
// background and this sheet. The real first-run flow arrives with the
// onboarding feature; this stand-in lets the learner start right away.
import QtQuick
import Travik.UI
import Travik.Shell

Item {
    id: standIn

    required property TravikApp app

    GlassPanel {
        anchors.centerIn: parent
        width: 520
        height: 560
        tier: "heavy"

        EmptyStateView {
            anchors.fill: parent
            icon: "sparkles"
            title: "Welcome to Travik"
            bodyText: "The guided first-run flow is not built yet."
            style: "info"
            primaryCTA: ({ label: "Get started", action: function() { standIn.app.completeOnboarding() } })
        }
    }
}
