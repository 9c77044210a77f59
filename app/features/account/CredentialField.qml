import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

// One line of the sign-in form: a symbol in an 18-wide column, then the
// input, in a 50-high rounded box. `secure` masks what is typed (the text
// itself stays clear for the caller). Focus, Return and enabling belong to
// the form around it.
Rectangle {
    id: root

    property string placeholder: ""
    property string systemImage: ""
    property bool secure: false
    property alias text: input.text
    readonly property alias input: input
    signal submitted()

    implicitHeight: 50
    radius: TravikRadius.lg
    color: Qt.rgba(0, 0, 0, 0.35)
    border.width: 1
    border.color: TravikColor.surfaceFillStrong
    opacity: enabled ? 1 : TravikColor.disabledOpacity

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: TravikSpacing.lg
        anchors.rightMargin: TravikSpacing.lg
        spacing: TravikSpacing.sm
        SymbolIcon {
            Layout.preferredWidth: 18
            name: root.systemImage
            size: 14
            color: TravikColor.textTertiary
        }
        TextField {
            id: input
            objectName: root.objectName + "Input"
            Layout.fillWidth: true
            placeholderText: root.placeholder
            placeholderTextColor: TravikColor.textMuted
            echoMode: root.secure ? TextInput.Password : TextInput.Normal
            color: TravikColor.textPrimary
            selectionColor: TravikColor.violet45
            font: TravikFont.body
            background: null
            leftPadding: 0
            rightPadding: 0
            Accessible.name: root.placeholder
            onAccepted: root.submitted()
        }
    }
}
