import QtQuick
import Travik.UI

// The application's one-field text prompt over the item it fills. Set
// `isPresented` to show it; the field takes the keyboard at once. Return or
// the confirm button emit `confirmed()` and close; the cancel button, a
// click on the backdrop or Escape close without it. `text` is the field's
// content: the prompt neither fills nor clears it, and checks nothing (an
// empty text may be confirmed). All texts are plain.
Item {
    id: root
    property string title: ""
    property string message: ""
    property string text: ""
    property string placeholder: ""
    property string confirmTitle: "OK"
    property string cancelTitle: "Cancel"
    property bool isPresented: false
    readonly property Item card: loader.item
    readonly property Item field: loader.item ? loader.item.textField : null

    signal confirmed()
    signal cancelled()

    anchors.fill: parent
    z: 1000
    visible: isPresented || fade.running
    opacity: isPresented ? 1 : 0
    Behavior on opacity { MotionAnimation { id: fade; token: "dialogFade" } }

    function confirm() {
        confirmed()
        isPresented = false
    }
    function cancel() {
        isPresented = false
        cancelled()
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: root.isPresented
        sourceComponent: TravikDialogCard {
            property alias textField: input
            title: root.title
            message: root.message
            accessibleName: ""
            actions: [{ title: root.confirmTitle, role: "primary", action: root.confirm },
                      { title: root.cancelTitle, role: "cancel", action: root.cancel }]
            onChosen: function(entry) { entry.action() }
            onDismissed: root.cancel()

            TravikTextField {
                id: input
                objectName: "promptField"
                width: parent.width
                text: root.text
                placeholderText: root.placeholder
                focus: true
                onTextEdited: root.text = text
                onAccepted: root.confirm()
                Keys.onEscapePressed: root.cancel()
            }
        }
    }
}
