// A short-lived tag beside the progress bar: "5 CARDS", "HALFWAY · 9 TO GO",
// or the life-drain combo. Shown for 2.6 s after its last change.
import QtQuick
import Travik.UI

Rectangle {
    id: tag

    property string label: ""
    property bool isFever: false
    property int pulse: 0

    objectName: "comboTag"
    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 8
    radius: height / 2
    color: isFever ? TravikColor.orange : TravikColor.accent
    visible: false

    onPulseChanged: {
        if (label === "") return
        visible = true
        hide.restart()
    }
    Timer { id: hide; interval: 2600; onTriggered: tag.visible = false }

    Text {
        id: text
        anchors.centerIn: parent
        text: tag.label
        textFormat: Text.PlainText
        font: TravikFont.captionBold
        color: TravikColor.white
    }
}
