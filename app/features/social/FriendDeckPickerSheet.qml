import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.Social

// "Share a Deck": the user's decks that hold cards, in the core's order;
// choosing one opens the share sheet for it (sharing happens there; nothing
// is sent to the friend from here). Loads once when it opens and again on
// "Try again".
FocusScope {
    id: sheet
    required property AppServices services
    property string friendHandle: ""
    property var overlays
    readonly property alias viewModel: picker
    signal closeRequested()

    objectName: "friendDeckPicker"
    implicitWidth: 480
    implicitHeight: 560
    focus: true
    Keys.onEscapePressed: closeRequested()

    FriendDeckPickerViewModel {
        id: picker
        services: sheet.services
        Component.onCompleted: load()
    }

    // The share sheet for `deck` ({ id, name }); null without the sharing screens.
    function share(deck) {
        const url = services && services.catalog ? services.catalog.routeUrl("shareDeck") : ""
        if (!overlays || url.toString() === "") return null
        return overlays.openSheet(Qt.createComponent(url), { services: services, deckId: deck.id, deckName: deck.name })
    }

    SheetHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Share a Deck"
        onCloseClicked: sheet.closeRequested()
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }

        BusyIndicator {
            objectName: "deckPickerLoading"
            anchors.centerIn: parent
            running: picker.phase === "loading"
            visible: running
        }

        Column {
            objectName: "deckPickerError"
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: TravikSpacing.sm
            visible: picker.phase === "error"
            opacity: visible ? 1 : 0
            Behavior on opacity { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: TravikMotion.duration("standardEase"); easing.type: Easing.InOutQuad } }
            SymbolIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "arrow.clockwise"; size: 32; color: TravikColor.textTertiary }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Couldn't load your decks"
                textFormat: Text.PlainText
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Give it another try in a moment."
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            Item { width: 1; height: 4 }
            PrimaryCtaButton {
                objectName: "deckPickerRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Try again"
                Accessible.name: "Try loading your decks again"
                leftPadding: TravikSpacing.xxl
                rightPadding: TravikSpacing.xxl
                topPadding: TravikSpacing.sm
                bottomPadding: TravikSpacing.sm
                height: Math.max(44, implicitHeight)
                onClicked: picker.load()
                contentItem: Text {
                    text: "Try again"
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: "black"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: height / 2; color: TravikColor.accent }
            }
        }

        Column {
            objectName: "deckPickerEmpty"
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: TravikSpacing.sm
            visible: picker.phase === "empty"
            SymbolIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "rectangle.stack"; size: 32; color: TravikColor.textTertiary }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No decks to share"
                textFormat: Text.PlainText
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Create a deck first, then share it here."
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
        }

        ListView {
            id: list
            objectName: "deckPickerList"
            anchors.fill: parent
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            visible: picker.phase === "content"
            clip: true
            spacing: TravikSpacing.xs
            bottomMargin: TravikSpacing.xxl
            model: visible ? picker.decks : []
            ScrollBar.vertical: TravikScrollBar { policy: ScrollBar.AlwaysOn }
            header: Text {
                objectName: "deckPickerHeader"
                width: list.width
                topPadding: TravikSpacing.sm
                bottomPadding: TravikSpacing.sm
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Choose a deck to share with @" + sheet.friendHandle
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                width: list.width - 12  // clear of the scroll bar
                height: 52
                // Rows past the twelfth all wait the same 0.6 s.
                StaggerItem {
                    anchors.fill: parent
                    index: Math.min(entry.index, 12)
                    delay: 0.05
                    // Pressed, the row shrinks and glows; its button keeps the click.
                    TapPulse {
                        objectName: "pickDeckPulse_" + entry.modelData.id
                        anchors.fill: parent
                        KeyboardButton {
                            objectName: "pickDeck_" + entry.modelData.id
                            anchors.fill: parent
                            Accessible.name: entry.modelData.accessibleName
                            onClicked: sheet.share(entry.modelData)
                            contentItem: GlassPanel {
                                tier: "light"
                                Column {
                                    anchors.left: parent.left
                                    anchors.leftMargin: TravikSpacing.lg
                                    anchors.right: arrow.left
                                    anchors.rightMargin: TravikSpacing.sm
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: TravikSpacing.xxs
                                    Text {
                                        width: parent.width
                                        text: entry.modelData.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: TravikFont.body.family
                                        font.pixelSize: TravikFont.body.pixelSize
                                        font.weight: Font.Medium
                                        color: TravikColor.textPrimary
                                    }
                                    Text {
                                        text: entry.modelData.countText
                                        textFormat: Text.PlainText
                                        font: TravikFont.footnote
                                        color: TravikColor.textTertiary
                                    }
                                }
                                SymbolIcon {
                                    id: arrow
                                    anchors.right: parent.right
                                    anchors.rightMargin: TravikSpacing.lg
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "square.and.arrow.up"
                                    size: 14
                                    color: TravikColor.textTertiary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
