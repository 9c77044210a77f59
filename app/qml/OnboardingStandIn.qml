// Before the first-run flow is complete the window shows only its
// background and this card. The real first-run flow arrives with the
// onboarding feature; this stand-in lets the learner start right away.
import QtQuick
import Travik.UI
import Travik.Shell

Item {
    id: standIn

    required property TravikApp app

    // The empty state draws its own glass card, centred.
    EmptyStateView {
        objectName: "welcome"
        anchors.fill: parent
        icon: "sparkles"
        title: "Welcome to Travik"
        bodyText: "The guided first-run flow is not built yet."
        primaryCTA: ({ label: "Get started", action: function() { standIn.app.completeOnboarding() } })
    }
}
