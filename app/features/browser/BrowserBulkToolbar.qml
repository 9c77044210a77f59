import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// The actions on the multi-selection, left to right: Delete, Flag (four
// colours and "Clear flag"), Suspend, Tag, Move, All / None, Cancel. The bar only
// calls its owner; the owner confirms and acts.
Item {
    id: bar

    property int selectedCount: 0
    property int totalVisibleCount: 0
    readonly property bool everythingSelected: totalVisibleCount > 0 && selectedCount === totalVisibleCount

    signal deleteRequested()
    signal flagRequested(int flag)
    signal suspendRequested()
    signal tagRequested()
    signal moveRequested()
    signal selectAllRequested()
    signal cancelRequested()

    objectName: "browserBulkToolbar"
    implicitHeight: panel.height + 8

    component BarButton: ScaleButton {
        id: control
        property string glyph: ""
        property string title: ""
        property color tint: TravikColor.textSecondary
        property string tip: ""
        // Width with its title, whether the title shows or not.
        readonly property real fullWidth: Math.max(18, titleMetrics.advanceWidth)
        text: title
        TextMetrics {
            id: titleMetrics
            font: TravikFont.captionBold
            text: control.title
        }
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
        ToolTip.delay: 600
        contentItem: Column {
            spacing: TravikSpacing.xxs
            BrowserIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: control.glyph
                size: 18
                color: control.tint
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: bar.showTitles
                text: control.title
                textFormat: Text.PlainText
                font: TravikFont.captionBold
                color: control.tint
            }
        }
    }

    GlassPanel {
        id: panel
        tier: "heavy"
        anchors { left: parent.left; right: parent.right; leftMargin: TravikSpacing.lg; rightMargin: TravikSpacing.lg; top: parent.top }
        height: buttons.implicitHeight + 32
    }

    // 24 points between the controls, closer (down to 8) when the column is
    // too narrow for that; narrower still, the symbols show without their
    // titles (the tooltips and accessible names stay).
    readonly property real controlsWidth: sumOver("implicitWidth")
    readonly property bool showTitles: panel.width - 32 >= sumOver("fullWidth") + 8 * (buttons.children.length - 1)

    function sumOver(name) {
        let width = 0
        const controls = buttons.children
        for (let i = 0; i < controls.length; ++i) width += controls[i][name] || 0
        return width
    }

    Row {
        id: buttons
        anchors.centerIn: panel
        spacing: Math.max(8, Math.min(24, (panel.width - 32 - bar.controlsWidth) / Math.max(1, children.length - 1)))

        BarButton {
            objectName: "bulkDelete"
            glyph: "trash"
            title: "Delete"
            tint: TravikColor.danger
            tip: "Delete selected cards (Delete)"
            Accessible.name: "Delete selected cards"
            onClicked: bar.deleteRequested()
        }
        BarButton {
            id: flagButton
            objectName: "bulkFlag"
            glyph: "flag"
            title: "Flag"
            tip: "Flag selected cards"
            Accessible.name: "Flag selected cards"
            onClicked: flagMenu.popup(flagButton, 0, -flagMenu.implicitHeight)
            TravikMenu {
                id: flagMenu
                objectName: "bulkFlagMenu"
                TravikMenuItem {
                    objectName: "flagItem_1"
                    text: "Red flag"
                    onTriggered: bar.flagRequested(1)
                }
                TravikMenuItem {
                    objectName: "flagItem_2"
                    text: "Amber flag"
                    onTriggered: bar.flagRequested(2)
                }
                TravikMenuItem {
                    objectName: "flagItem_3"
                    text: "Green flag"
                    onTriggered: bar.flagRequested(3)
                }
                TravikMenuItem {
                    objectName: "flagItem_4"
                    text: "Blue flag"
                    onTriggered: bar.flagRequested(4)
                }
                MenuSeparator {}
                TravikMenuItem {
                    objectName: "flagItem_0"
                    text: "Clear flag"
                    destructive: true
                    onTriggered: bar.flagRequested(0)
                }
            }
        }
        BarButton {
            objectName: "bulkSuspend"
            glyph: "pause.circle"
            title: "Suspend"
            tip: "Suspend or unsuspend selected cards"
            Accessible.name: "Suspend selected cards"
            onClicked: bar.suspendRequested()
        }
        BarButton {
            objectName: "bulkTag"
            glyph: "tag"
            title: "Tag"
            tip: "Add a tag to selected cards"
            Accessible.name: "Tag selected cards"
            onClicked: bar.tagRequested()
        }
        BarButton {
            objectName: "bulkMove"
            glyph: "folder"
            title: "Move"
            tip: "Move selected cards to another deck"
            Accessible.name: "Move selected cards"
            onClicked: bar.moveRequested()
        }
        BarButton {
            objectName: "bulkSelectAll"
            glyph: bar.everythingSelected ? "checkmark.circle.badge.xmark" : "checkmark.circle"
            title: bar.everythingSelected ? "None" : "All"
            tip: bar.everythingSelected ? "Deselect all (Ctrl+A)" : "Select all (Ctrl+A)"
            Accessible.name: bar.everythingSelected ? "Deselect all" : "Select all"
            onClicked: bar.everythingSelected ? bar.cancelRequested() : bar.selectAllRequested()
        }
        BarButton {
            objectName: "bulkCancel"
            glyph: "xmark"
            title: "Cancel"
            tip: "Exit selection (Esc)"
            onClicked: bar.cancelRequested()
        }
    }
    }
