import QtQuick
import Travik.UI

// The application's own modal dialog. actions: list of
// { title, role ("primary", "destructive", "cancel"), action }. Any action
// closes the dialog; Escape runs the cancel action (or just closes).
Item {
    id: root
    property string title: ""
    property string message: ""
    property var actions: []
    property bool isPresented: false
    visible: isPresented
    anchors.fill: parent
    z: 1000

    function run(entry) {
        root.isPresented = false
        if (entry && typeof entry.action === "function") entry.action()
    }
    function cancel() {
        for (const entry of actions) if (entry.role === "cancel") { run(entry); return }
        isPresented = false
    }

    Rectangle {
        anchors.fill: parent
        color: TravikAccessibility.reduceTransparency ? Qt.rgba(0, 0, 0, 0.85) : TravikColor.black60
        MouseArea { anchors.fill: parent; onClicked: {} }  // blocks input beneath
    }

    GlassPanel {
        id: panel
        tier: "heavy"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        height: column.implicitHeight + 48
        focus: root.isPresented
        Keys.onEscapePressed: root.cancel()
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 14
            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                width: parent.width
                visible: root.message !== ""
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textSecondary
                horizontalAlignment: Text.AlignHCenter
            }
            Flow {
                width: parent.width
                spacing: 10
                layoutDirection: Qt.RightToLeft
                Repeater {
                    model: root.actions
                    delegate: LiquidButton {
                        required property var modelData
                        text: modelData.title
                        variant: modelData.role === "primary" ? "primary"
                               : modelData.role === "destructive" ? "rating" : "outline"
                        ratingColor: "again"
                        onClicked: root.run(modelData)
                    }
                }
            }
        }
    }
}
