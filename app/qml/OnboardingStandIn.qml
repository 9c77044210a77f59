// Before the first-run flow is complete the window shows only its
// background and this sheet. The real first-run flow arrives with the
// onboarding feature; this stand-in lets the learner start right away.
import QtQuick
import Travik.Shell
import QtQuick.Controls

Item {
    Rectangle {
        anchors.centerIn: parent
        width: 520
        height: 560
        radius: 20
        color: ShellPalette.panel

        EmptyState {
            anchors.fill: parent
            anchors.bottomMargin: 80
            icon: "sparkles"
            title: "Welcome to Travik"
            bodyText: "The guided first-run flow is not built yet."
            styleName: "info"
        }

        Button {
            objectName: "getStartedButton"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            text: "Get started"
            onClicked: travikApp.completeOnboarding()
        }
    }
}
