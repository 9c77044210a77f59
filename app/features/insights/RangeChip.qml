// One range chip: black on the accent when active, lighter while hovered.
import QtQuick
import Travik.UI

Rectangle {
    id: chip

    property string label: ""
    property string chipId: ""
    property bool isActive: false
    readonly property bool isHovered: hover.hovered
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal activated()

    objectName: "rangeChip_" + chipId
    implicitWidth: text.implicitWidth + 28
    implicitHeight: text.implicitHeight + 16
    radius: height / 2
    color: isActive ? TravikColor.accent : isHovered ? TravikColor.white10 : TravikColor.surfaceFill
    border.width: isActive ? 0 : 1
    border.color: isHovered ? TravikColor.white15 : TravikColor.white8
    Behavior on color { enabled: !chip.reduceMotion; ColorAnimation { duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutCubic } }
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: isActive ? "selected" : ""
    Accessible.checked: isActive
    Accessible.onPressAction: chip.activated()

    Text {
        id: text
        anchors.centerIn: parent
        text: chip.label
        textFormat: Text.PlainText
        font: TravikFont.captionBold
        color: chip.isActive ? "black" : chip.isHovered ? TravikColor.textPrimary : TravikColor.textSecondary
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: chip.activated() }
}
