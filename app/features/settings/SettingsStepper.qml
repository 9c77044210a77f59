// "<label>: <value><unit>" with a spin box over the value's range.
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: row

    property string label: ""
    property string unit: ""
    property int value: 0
    property int from: 0
    property int to: 100
    property int stepSize: 1
    signal edited(int value)

    width: parent ? parent.width : 0
    implicitHeight: 40

    Text {
        anchors.left: parent.left
        anchors.right: spin.left
        anchors.rightMargin: TravikSpacing.sm
        anchors.verticalCenter: parent.verticalCenter
        text: row.label + row.value + row.unit
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: TravikFont.body
        color: TravikColor.textPrimary
    }
    SpinBox {
        id: spin
        objectName: "stepper:" + row.label
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        from: row.from
        to: row.to
        stepSize: row.stepSize
        editable: true
        value: row.value
        Accessible.name: row.label + row.value + row.unit
        onValueModified: row.edited(value)
    }
}
