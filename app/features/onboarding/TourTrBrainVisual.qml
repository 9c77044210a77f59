// The AI tutor drafting cards from a document, in miniature.
import QtQuick
import QtQuick.Layouts
import Travik.UI

TourMockPanel {
    accent: TravikColor.violet
    Accessible.role: Accessible.Graphic
    Accessible.name: "TrBrain turning an uploaded document into draft cards"

    component Bubble: RowLayout {
        property string text: ""
        property color fill: TravikColor.surfaceFill
        property bool trailing: false
        Layout.fillWidth: true
        Item { visible: parent.trailing; Layout.fillWidth: true; Layout.minimumWidth: 24 }
        Rectangle {
            Layout.maximumWidth: parent.width - 24
            implicitWidth: bubbleText.implicitWidth + 16
            implicitHeight: bubbleText.implicitHeight + 10
            radius: 10
            color: parent.fill
            Text {
                id: bubbleText
                anchors {
                    fill: parent
                    leftMargin: TravikSpacing.sm
                    rightMargin: TravikSpacing.sm
                    topMargin: 5
                    bottomMargin: 5
                }
                text: parent.parent.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.label9Medium
                color: TravikColor.textSecondary
            }
        }
        Item { visible: !parent.trailing; Layout.fillWidth: true; Layout.minimumWidth: 24 }
    }

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xs
            OnboardingSymbol { name: "doc.text.fill"; size: 11; color: TravikColor.violet }
            Text { text: "lecture-notes.pdf"; textFormat: Text.PlainText; font: TravikFont.label11Semibold; color: TravikColor.textSecondary }
            Item { Layout.fillWidth: true }
            TourMockPill { text: "Indexed"; tint: TravikColor.success }
        }
        Bubble { trailing: true; text: "Make cards from chapter 4"; fill: TravikColor.accent18 }
        Bubble { text: "Drafted 18 cards \u2014 review before adding" }
        RowLayout {
            spacing: TravikSpacing.xs
            TourMockPill { text: "Generate"; tint: TravikColor.violet; filled: true }
            TourMockPill { text: "Explain"; tint: TravikColor.blush }
            TourMockPill { text: "Chat"; tint: TravikColor.infoBlue }
        }
    }
}
