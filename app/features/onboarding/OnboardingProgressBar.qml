// STEP n OF m over one dot per step; the current step's dot is accented.
import QtQuick
import Travik.UI
import Travik.Features.Onboarding

Column {
    id: bar

    property int totalSteps: 3
    property int currentIndex: 0

    spacing: TravikSpacing.sm
    Accessible.role: Accessible.StaticText
    Accessible.name: OnboardingTexts.stepLabel(currentIndex, totalSteps)

    TrackedCaption {
        anchors.horizontalCenter: parent.horizontalCenter
        text: OnboardingTexts.stepCaption(bar.currentIndex, bar.totalSteps)
        Accessible.ignored: true
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: TravikSpacing.sm
        Repeater {
            model: Math.max(0, bar.totalSteps)
            delegate: Rectangle {
                required property int index
                width: 10
                height: 10
                radius: 5
                color: index === bar.currentIndex ? TravikColor.accent : Qt.rgba(0.592, 0.659, 0.745, 0.4)
            }
        }
    }
}
