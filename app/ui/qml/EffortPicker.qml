import QtQuick
import QtQuick.Controls
import Travik.UI

// The reasoning effort as a compact capsule that opens a menu of the three
// efforts. `efforts`: [{ raw, title, description, symbol }] in menu order;
// `effort`: the current raw value; a pick emits effortPicked(raw).
Item {
    id: root
    property var efforts: []
    property string effort: "balanced"
    signal effortPicked(string raw)

    readonly property var current: {
        for (let i = 0; i < efforts.length; ++i) if (efforts[i].raw === effort) return efforts[i]
        return { raw: effort, title: "", description: "", symbol: "" }
    }

    implicitWidth: capsule.implicitWidth
    implicitHeight: capsule.implicitHeight

    ScaleButton {
        id: capsule
        objectName: "effortPickerButton"
        implicitWidth: label.implicitWidth + 16
        implicitHeight: label.implicitHeight + 8
        Accessible.name: "Effort: " + root.current.title
        onClicked: menu.open()

        background: Rectangle {
            radius: height / 2
            color: Qt.rgba(15 / 255, 15 / 255, 30 / 255, 0.45)
            border.width: 0.5
            border.color: TravikColor.surfaceFillStrong
        }
        contentItem: Item {}

        Row {
            id: label
            anchors.centerIn: parent
            spacing: TravikSpacing.xxs
            SymbolIcon { name: root.current.symbol; size: 12; color: TravikColor.violet; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: root.current.title
                font: TravikFont.footnote
                color: TravikColor.textSecondary
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
            }
            SymbolIcon { name: "chevron.up.chevron.down"; size: 10; color: TravikColor.textTertiary; anchors.verticalCenter: parent.verticalCenter }
        }

        TravikMenu {
            id: menu
            x: capsule.width - width
            y: capsule.height + 4
            Repeater {
                model: root.efforts
                delegate: TravikMenuItem {
                    id: item
                    required property var modelData
                    readonly property bool current: modelData.raw === root.effort
                    objectName: "effortItem_" + modelData.raw
                    text: modelData.title
                    implicitHeight: 44
                    Accessible.name: modelData.title + ", " + modelData.description
                    onTriggered: root.effortPicked(modelData.raw)
                    contentItem: Row {
                        spacing: 10
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: item.current ? "checkmark" : item.modelData.symbol
                            size: 14
                            color: item.current ? TravikColor.accent : TravikColor.textSecondary
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                text: item.modelData.title
                                textFormat: Text.PlainText
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                            }
                            Text {
                                text: item.modelData.description
                                textFormat: Text.PlainText
                                font: TravikFont.footnote
                                color: TravikColor.textTertiary
                            }
                        }
                    }
                }
            }
        }
    }
}
