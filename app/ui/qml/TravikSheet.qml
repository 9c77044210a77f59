import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Travik.UI

// A modal sheet: a heavy glass card centred over a dimmed window, with a
// title and the content put inside it. Escape or a click on the dimmed
// window closes it unless dismissable is false. While it shows it holds the
// keyboard (FocusTrap), and it gives it back to the control that opened it
// when it closes.
Popup {
    id: root
    objectName: "travikSheet"
    property string title: ""
    property bool dismissable: true
    // Smallest and largest card size; the card follows its content between.
    property real minimumWidth: 480
    property real maximumWidth: 640
    default property alias content: body.data

    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(Math.max(minimumWidth, body.childrenRect.width + 48), maximumWidth,
                    parent ? parent.width - 48 : maximumWidth)
    height: Math.min(header.implicitHeight + body.childrenRect.height + 48 + 16, parent ? parent.height - 48 : 10000)
    padding: TravikSpacing.xl
    closePolicy: dismissable ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose

    T.Overlay.modal: Rectangle {
        color: TravikAccessibility.reduceTransparency ? Qt.rgba(0, 0, 0, 0.85) : TravikColor.black60
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: TravikAccessibility.reduceMotion ? 0 : TravikMotion.duration("dialogFade") }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: TravikAccessibility.reduceMotion ? 0 : TravikMotion.duration("dialogFade") }
    }

    background: GlassPanel { tier: "heavy" }

    contentItem: FocusTrap {
        Column {
            width: parent.width
            spacing: TravikSpacing.lg
            Text {
                id: header
                objectName: "sheetTitle"
                width: parent.width
                visible: root.title !== ""
                text: root.title
                textFormat: Text.PlainText
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
                wrapMode: Text.Wrap
            }
            Item {
                id: body
                width: parent.width
                height: childrenRect.height
            }
        }
    }
}
