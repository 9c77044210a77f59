// The bar under the last card row: Prev, "Page X of Y", Next. Both buttons
// stay in place; at either end of the range one is dimmed and disabled.
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: controls

    property int currentPage: 1
    property int totalPages: 1
    property bool busy: false
    signal previous()
    signal next()

    objectName: "deckPagination"
    implicitHeight: bar.implicitHeight + 32
    implicitWidth: bar.implicitWidth + 32

    GlassPanel {
        anchors.fill: parent
        tier: "medium"
    }

    Row {
        id: bar
        anchors.centerIn: parent
        spacing: TravikSpacing.lg

        KeyboardButton {
            id: prev
            objectName: "pagePrev"
            anchors.verticalCenter: parent.verticalCenter
            enabled: controls.currentPage >= 2 && !controls.busy
            opacity: enabled ? (pressed ? 0.7 : 1.0) : 0.4
            scale: pressed ? 0.94 : 1
            Accessible.name: "Previous page"
            onClicked: controls.previous()
            contentItem: Row {
                spacing: TravikSpacing.xs
                SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "chevron.left"; size: 13; color: TravikColor.accent }
                Text { text: "Prev"; textFormat: Text.PlainText; font: TravikFont.label13Semibold; color: TravikColor.accent }
            }
        }

        Text {
            objectName: "pageLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: "Page " + controls.currentPage + " of " + controls.totalPages
            textFormat: Text.PlainText
            font: TravikFont.label13Semibold
            color: TravikColor.textSecondary
        }

        KeyboardButton {
            objectName: "pageNext"
            anchors.verticalCenter: parent.verticalCenter
            enabled: controls.currentPage < controls.totalPages && !controls.busy
            opacity: enabled ? (pressed ? 0.7 : 1.0) : 0.4
            scale: pressed ? 0.94 : 1
            Accessible.name: "Next page"
            onClicked: controls.next()
            contentItem: Row {
                spacing: TravikSpacing.xs
                Text { text: "Next"; textFormat: Text.PlainText; font: TravikFont.label13Semibold; color: TravikColor.accent }
                SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "chevron.right"; size: 13; color: TravikColor.accent }
            }
        }
    }
}
