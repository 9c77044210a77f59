// The text colour of the rich-text field: a button showing the last colour
// chosen, opening a palette of swatches and "Custom...", a colour of one's own.
// Each choice is handed on through picked(color), also a colour chosen
// again (it may be for another selection); nothing is sent before a choice.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

KeyboardButton {
    id: root

    // The swatch the button shows: the last colour chosen.
    property color current: "white"
    readonly property var swatches: ["#F87171", "#FB923C", "#FACC15", "#4ADE80", "#2DD4BF",
                                     "#38BDF8", "#818CF8", "#C084FC", "#F472B6", "#FFFFFF",
                                     "#94A3B8", "#1E293B"]
    signal picked(color color)

    function choose(color) {
        current = color
        picked(color)
    }

    objectName: "textColorButton"
    implicitWidth: 32
    implicitHeight: 24
    focusPolicy: Qt.NoFocus
    Accessible.name: "Text colour"
    ToolTip.visible: hovered && !swatchPopup.visible
    ToolTip.text: "Text colour"
    onClicked: {
        custom.checked = false
        swatchPopup.open()
    }

    background: Rectangle {
        radius: 6
        color: root.hovered || swatchPopup.visible ? TravikColor.surfaceFillStrong : "transparent"
        border.width: 1
        border.color: TravikColor.surfaceStroke
    }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -2
            text: "A"
            textFormat: Text.PlainText
            font: TravikFont.label12Semibold
            color: TravikColor.textSecondary
        }
        Rectangle {
            objectName: "textColorSwatch"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 3
            width: 14
            height: 3
            radius: 2
            color: root.current
            border.width: 1
            border.color: TravikColor.surfaceStrokeMedium
        }
    }

    Popup {
        id: swatchPopup
        objectName: "textColorPalette"
        y: root.height + 4
        padding: 10
        focus: true
        background: Rectangle {
            radius: TravikRadius.md
            color: TravikColor.backgroundIndigo
            border.width: 1
            border.color: TravikColor.surfaceStrokeMedium
        }
        contentItem: ColumnLayout {
            spacing: TravikSpacing.sm
            Text {
                text: "Text colour"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            Grid {
                columns: 6
                spacing: 6
                Repeater {
                    model: root.swatches
                    delegate: AbstractButton {
                        id: swatch
                        required property string modelData
                        required property int index
                        objectName: "textColor_" + modelData.substring(1)
                        width: 24
                        height: 24
                        focusPolicy: Qt.NoFocus
                        Accessible.name: "Colour " + modelData
                        onClicked: {
                            swatchPopup.close()
                            root.choose(modelData)
                        }
                        background: Rectangle {
                            radius: 6
                            color: swatch.modelData
                            border.width: swatch.hovered || Qt.colorEqual(root.current, swatch.modelData) ? 2 : 1
                            border.color: swatch.hovered || Qt.colorEqual(root.current, swatch.modelData)
                                          ? TravikColor.textPrimary : TravikColor.surfaceStrokeMedium
                        }
                    }
                }
            }
            KeyboardButton {
                id: custom
                objectName: "customTextColor"
                Layout.fillWidth: true
                implicitHeight: 26
                focusPolicy: Qt.NoFocus
                checkable: true
                background: Rectangle {
                    radius: 6
                    color: custom.hovered || custom.checked ? TravikColor.surfaceFillStrong : TravikColor.surfaceFill
                }
                contentItem: Text {
                    text: "Custom..."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: TravikFont.label12Semibold
                    color: TravikColor.textSecondary
                }
            }
            CustomTextColor {
                objectName: "customTextColorEditor"
                visible: custom.checked
                onApplied: function(color) {
                    swatchPopup.close()
                    root.choose(color)
                }
            }
        }
    }
}
