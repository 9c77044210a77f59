// One selectable subject square: a symbol over a one-line title, accented
// with a check mark while selected. The caller says whether it is selected.
// Given the focus, the tile hands it to its button.
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI
import Travik.Features.Onboarding

FocusScope {
    id: tile

    property string symbol: ""
    property string text: ""
    property bool isSelected: false
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal clicked()

    implicitWidth: 120
    implicitHeight: button.implicitHeight

    // Pressed, the tile shrinks and glows; the button inside it keeps its
    // click and the keyboard focus the tile is given.
    TapPulse {
        objectName: "subjectTilePulse"
        anchors.fill: parent
        KeyboardButton {
            id: button
            anchors.fill: parent
            focus: true
            text: tile.text
            focusRingRadius: 20
            implicitHeight: Math.max(96, label.implicitHeight) + 32
            scale: tile.isSelected && !tile.reduceMotion ? 1.04 : 1
            Behavior on scale {
                enabled: !tile.reduceMotion
                NumberAnimation { duration: TravikMotion.duration("standardEase"); easing.type: Easing.OutBack }
            }
            Accessible.role: Accessible.Button
            Accessible.name: tile.isSelected ? tile.text + ", selected" : tile.text
            Accessible.description: "Double-tap to select"
            onClicked: tile.clicked()

            background: Item {
                GlassPanel {
                    anchors.fill: parent
                    tier: "light"
                }
                Rectangle {
                    anchors.fill: parent
                    radius: TravikRadius.xl
                    color: tile.isSelected ? TravikColor.accent12 : "transparent"
                    border.width: 2
                    border.color: tile.isSelected ? TravikColor.accent : "transparent"
                    Behavior on color { enabled: !tile.reduceMotion; ColorAnimation { duration: TravikMotion.duration("formFade") } }
                }
                OnboardingSymbol {
                    anchors { top: parent.top; right: parent.right; margins: TravikSpacing.sm }
                    name: "checkmark.circle.fill"
                    size: 18
                    color: TravikColor.accent
                    opacity: tile.isSelected ? 1 : 0
                    scale: tile.isSelected ? 1 : 0.01
                }
            }
            contentItem: Item {
                Column {
                    id: label
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: TravikSpacing.sm
                    OnboardingSymbol {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: tile.symbol
                        size: 28
                        color: TravikColor.accent
                    }
                    Text {
                        width: parent.width
                        text: tile.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.round(TravikFont.bodySemibold.pixelSize * 0.7)
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                }
            }
        }
    }
}
