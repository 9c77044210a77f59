// The study loop under the mascot: Add, Review, Remember.
import QtQuick
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    spacing: TravikSpacing.sm
    Accessible.role: Accessible.Graphic
    Accessible.name: "Travik's loop: add cards, review them, remember them"

    MascotSlot { Layout.alignment: Qt.AlignHCenter; mood: "happy"; size: 118; Accessible.ignored: true }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: TravikSpacing.sm
        TourMockPill { text: "Add"; tint: TravikColor.infoBlue }
        OnboardingSymbol { name: "arrow.right"; size: 9; color: TravikColor.textMuted }
        TourMockPill { text: "Review"; tint: TravikColor.success }
        OnboardingSymbol { name: "arrow.right"; size: 9; color: TravikColor.textMuted }
        TourMockPill { text: "Remember"; tint: TravikColor.accent }
    }
}
