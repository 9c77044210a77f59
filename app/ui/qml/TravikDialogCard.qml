import QtQuick
import QtQuick.Controls
import Travik.UI

// The card of a dialog or prompt over its backdrop: title, optional
// message, optional `field` content and one full-width button per action,
// in list order. actions: [{ title, role ("primary", "destructive",
// "cancel"), action }]. A button emits `chosen(entry)`; a click on the
// backdrop or Escape emits `dismissed()`. The card fades over 0.18 s and
// springs from 0.92 (at full size at once with reduce motion). It fills its
// parent. A message too long for the window scrolls. The card holds the
// keyboard while it shows (FocusTrap): its field when it has one, else its
// cancel button (or its first), so that Return never takes a step the
// learner did not choose; Tab, Shift+Tab and the arrow keys go from button
// to button, Return or Space presses the focused one, and the keyboard goes
// back to where it was when the card goes.
FocusScope {
    id: root
    property string title: ""
    property string message: ""
    property var actions: []
    // Extra content between the message and the buttons (the prompt's field).
    default property alias field: fieldHolder.data
    // The accessibility label of the card; "" leaves the parts separate.
    property string accessibleName: message !== "" ? title + ". " + message : title
    // The backdrop's tint; transparent where a host already dims the window.
    property color backdropColor: TravikAccessibility.reduceTransparency ? Qt.rgba(0, 0, 0, 0.85) : TravikColor.black60
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    property bool shown: false

    signal chosen(var entry)
    signal dismissed()

    anchors.fill: parent
    Keys.onEscapePressed: dismissed()
    Component.onCompleted: shown = true

    // The button that takes the keyboard first: the first "cancel" one, else
    // the first.
    function firstSafeButton() {
        for (let i = 0; i < actionButtons.count; ++i) {
            if ((root.actions[i].role || "primary") === "cancel") return actionButtons.itemAt(i)
        }
        return actionButtons.count > 0 ? actionButtons.itemAt(0) : null
    }

    FocusTrap {
        id: trap
        anchors.fill: parent
        focus: true
        // A card with a field starts there (the field has the focus itself).
        initialItem: fieldHolder.children.length > 0 ? null : root.firstSafeButton()

        Rectangle {
            objectName: "dialogBackdrop"
            anchors.fill: parent
            color: root.backdropColor
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onClicked: root.dismissed()
                onWheel: function(wheel) { wheel.accepted = true }
            }
        }

        // An opaque base under the glass: nothing beneath shows through the
        // card's text.
        Rectangle {
            anchors.fill: card
            radius: card.panelRadius
            color: TravikColor.deepNavy
            opacity: card.opacity
            scale: card.scale
        }

        GlassPanel {
            id: card
            objectName: "dialogCard"
            tier: "heavy"
            anchors.centerIn: parent
            // 360 wide at most, with a 24-point margin inside and out.
            width: Math.min(root.width - 48, 360)
            height: Math.min(column.implicitHeight + 48, root.height - 48)
            opacity: root.shown ? 1 : 0
            scale: root.shown || root.reduceMotion ? 1 : 0.92
            Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: "popupSpring" } }
            Behavior on opacity { MotionAnimation { token: "dialogFade" } }
            Accessible.role: Accessible.Dialog
            Accessible.name: root.accessibleName
            // Clicks on the card are not clicks on the backdrop.
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

            Column {
                id: column
                x: 24
                y: 24
                width: card.width - 48
                spacing: TravikSpacing.lg

                Text {
                    id: titleText
                    objectName: "dialogTitle"
                    width: parent.width
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.titleRounded
                    color: TravikColor.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                }

                Flickable {
                    id: messageArea
                    objectName: "dialogMessage"
                    width: parent.width
                    visible: root.message !== ""
                    readonly property real room: root.height - 96 - titleText.implicitHeight - fieldHolder.childrenRect.height
                                                 - buttons.implicitHeight - 3 * column.spacing
                    height: visible ? Math.max(0, Math.min(messageText.implicitHeight, room)) : 0
                    implicitHeight: height
                    contentHeight: messageText.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: TravikScrollBar {
                        policy: messageArea.contentHeight > messageArea.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    }
                    Text {
                        id: messageText
                        width: messageArea.width
                        text: root.message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.body
                        color: TravikColor.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                Item {
                    id: fieldHolder
                    width: parent.width
                    height: childrenRect.height
                    visible: children.length > 0
                }

                Column {
                    id: buttons
                    width: parent.width
                    spacing: TravikSpacing.sm
                    topPadding: TravikSpacing.xs
                    visible: root.actions.length > 0
                    Repeater {
                        id: actionButtons
                        model: root.actions
                        delegate: DialogActionButton {
                            required property var modelData
                            required property int index
                            width: buttons.width
                            text: modelData.title
                            role: modelData.role || "primary"
                            onClicked: root.chosen(modelData)
                            Keys.onUpPressed: root.focusButton(index - 1, Qt.BacktabFocusReason)
                            Keys.onDownPressed: root.focusButton(index + 1, Qt.TabFocusReason)
                        }
                    }
                }
            }
        }
    }

    function focusButton(index, reason) {
        const button = actionButtons.itemAt(index)
        if (button) button.forceActiveFocus(reason)
    }
}
