// One item of the gem shop: its icon on an accent tile, name, description,
// price and the action for its state: "Buy" when not owned, the "Equipped"
// pill (a click unequips) or "Equip" for an owned cosmetic, and for an owned
// consumable its count, "Use" (never for a streak freeze) and "Buy More".
// `card` is one tile map of ShopViewModel; the card only asks.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

Item {
    id: tile

    required property var card
    signal purchaseRequested()
    signal equipRequested()
    signal unequipRequested()
    signal useRequested()

    readonly property color accent: TravikColor[card.accentRole]
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    objectName: "shopItem_" + card.id
    implicitHeight: column.implicitHeight + 48
    implicitWidth: 220

    StaggerItem {
        anchors.fill: parent
        index: tile.card.index

        // Tilts towards the pointer and pulses when pressed; the buttons
        // inside keep their own clicks.
        TiltOnHover {
            objectName: "shopItemTilt"
            anchors.fill: parent
            TapPulse {
                objectName: "shopItemPulse"
                anchors.fill: parent

                GlassPanel {
                    anchors.fill: parent
                    Rectangle {
                        width: tile.width
                        height: tile.height
                        radius: TravikRadius.xl
                        color: "transparent"
                        border.width: 2
                        border.color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.2)
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.05) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    enabled: tile.card.state === "equipped"
                    onClicked: function(mouse) { menu.popup() }
                }
                TravikMenu {
                    id: menu
                    TravikMenuItem { text: "Unequip"; onTriggered: tile.unequipRequested() }
                }

                ColumnLayout {
                    id: column
                    anchors.fill: parent
                    anchors.margins: TravikSpacing.xl
                    spacing: TravikSpacing.sm

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: TravikSpacing.xs
                        implicitWidth: 64
                        implicitHeight: 64
                        radius: TravikRadius.lg
                        border.width: 2
                        border.color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.2)
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.2) }
                            GradientStop { position: 1; color: Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.08) }
                        }
                        SymbolIcon { anchors.centerIn: parent; name: tile.card.icon; size: 30; color: tile.accent }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: tile.card.name
                        textFormat: Text.PlainText
                        font: TravikFont.label18Medium
                        color: TravikColor.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: tile.card.description
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Item { Layout.fillHeight: true }
                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: TravikSpacing.xs
                        SymbolIcon { name: "diamond.fill"; size: 14; color: TravikColor.blue; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: String(tile.card.cost)
                            textFormat: Text.PlainText
                            font: TravikFont.label15Bold
                            color: TravikColor.blue
                        }
                    }

                    // The action area, by state.
                    ShopActionButton {
                        objectName: "buy_" + tile.card.id
                        visible: tile.card.state === "notOwned"
                        Layout.fillWidth: true
                        text: "Buy"
                        enabled: tile.card.canAfford
                        hint: tile.card.buyHint
                        Accessible.name: tile.card.buyLabel
                        onClicked: tile.purchaseRequested()
                    }
                    KeyboardButton {
                        objectName: "equipped_" + tile.card.id
                        visible: tile.card.state === "equipped"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: pill.implicitWidth + 32
                        implicitHeight: pill.implicitHeight + 16
                        Accessible.name: "Equipped: " + tile.card.name
                        Accessible.description: "Unequip " + tile.card.name
                        onClicked: tile.unequipRequested()
                        background: Rectangle {
                            radius: height / 2
                            color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.15)
                        }
                        contentItem: Item {
                            Row {
                                id: pill
                                anchors.centerIn: parent
                                spacing: TravikSpacing.xs
                                SymbolIcon { name: "checkmark.circle.fill"; size: 12; color: TravikColor.accent; anchors.verticalCenter: parent.verticalCenter }
                                Text { text: "Equipped"; textFormat: Text.PlainText; font: TravikFont.captionBold; color: TravikColor.accent }
                            }
                        }
                    }
                    ShopActionButton {
                        objectName: "equip_" + tile.card.id
                        visible: tile.card.state === "ownedCosmetic"
                        Layout.fillWidth: true
                        text: "Equip"
                        hint: "Equips " + tile.card.name
                        Accessible.name: "Equip " + tile.card.name
                        onClicked: tile.equipRequested()
                    }
                    ColumnLayout {
                        visible: tile.card.state === "ownedConsumable"
                        Layout.fillWidth: true
                        spacing: TravikSpacing.xs
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: quantity.implicitWidth + 16
                            implicitHeight: quantity.implicitHeight + 8
                            radius: height / 2
                            color: TravikColor.white5
                            Text {
                                id: quantity
                                objectName: "quantity_" + tile.card.id
                                anchors.centerIn: parent
                                text: tile.card.quantityText
                                textFormat: Text.PlainText
                                font: TravikFont.captionBold
                                color: TravikColor.textPrimary
                            }
                        }
                        ShopActionButton {
                            objectName: "use_" + tile.card.id
                            visible: tile.card.showUse
                            Layout.fillWidth: true
                            text: "Use"
                            hint: "Activates " + tile.card.name
                            Accessible.name: "Use " + tile.card.name
                            onClicked: tile.useRequested()
                        }
                        ShopActionButton {
                            objectName: "buyMore_" + tile.card.id
                            Layout.fillWidth: true
                            text: "Buy More"
                            enabled: tile.card.canAfford
                            hint: tile.card.buyHint
                            Accessible.name: tile.card.buyLabel
                            onClicked: tile.purchaseRequested()
                        }
                    }
                }
            }
        }
    }
}
