// One tour page: the illustration, the eyebrow, title and body, and the
// bullets. Every text is shown as given.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

ColumnLayout {
    id: page

    required property var page  // { id, eyebrow, title, body, bullets, accent, visual, visualHeight }

    spacing: TravikSpacing.xl

    Item {
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xl
        Layout.rightMargin: TravikSpacing.xl
        implicitHeight: page.page.visualHeight > 0 ? page.page.visualHeight : visualLoader.implicitHeight
        // Mock panels are at most 320 wide, the demo card 360.
        Loader {
            id: visualLoader
            anchors.centerIn: parent
            width: Math.min(parent.width, page.page.id === "demo" ? 360 : 320)
            sourceComponent: page.page.visual
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xl
        Layout.rightMargin: TravikSpacing.xl
        spacing: TravikSpacing.sm
        TrackedCaption {
            Layout.alignment: Qt.AlignHCenter
            text: page.page.eyebrow
            color: Qt.rgba(page.page.accent.r, page.page.accent.g, page.page.accent.b, 0.9)
        }
        Text {
            objectName: "tourPageTitle"
            Layout.fillWidth: true
            text: page.page.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "tourPageBody"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(460, page.width - 48)
            text: page.page.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
    }
    ColumnLayout {
        visible: page.page.bullets.length > 0
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(460, page.width - 48)
        Layout.fillWidth: false
        spacing: TravikSpacing.sm
        Repeater {
            model: page.page.bullets
            delegate: RowLayout {
                required property string modelData
                objectName: "tourBullet"
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData
                OnboardingSymbol {
                    Layout.alignment: Qt.AlignTop
                    name: "checkmark"
                    size: 11
                    color: page.page.accent
                }
                Text {
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
            }
        }
    }
}
