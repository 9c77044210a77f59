// The 52-point daily-goal gauge: the arc fills with today's reviews toward
// the target (a target below 1 counts as 1), a check mark once the goal is
// met. A right click offers 10, 20, 30 or 50 cards a day; so do Return,
// Space, the Menu key and Shift+F10 while the ring has the keyboard (it is a
// Tab stop with a focus ring).
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: ring

    property int studied: 0
    property int target: 20
    property bool met: false
    signal targetChosen(int cards)

    readonly property int effectiveTarget: Math.max(target, 1)
    readonly property real fraction: Math.min(studied / effectiveTarget, 1)

    width: 52
    height: 52
    objectName: "dailyGoalRing"
    Accessible.name: met ? "Daily goal met: " + studied + " cards reviewed"
                         : "Daily goal: " + studied + " of " + effectiveTarget + " cards"
    Accessible.description: "Right-click to change the daily target"

    onFractionChanged: canvas.requestPaint()
    onMetChanged: canvas.requestPaint()

    activeFocusOnTab: true
    function openPicker() { picker.popup(ring, 0, ring.height) }
    Keys.onReturnPressed: openPicker()
    Keys.onEnterPressed: openPicker()
    Keys.onSpacePressed: openPicker()
    Keys.onMenuPressed: openPicker()
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_F10 || event.modifiers !== Qt.ShiftModifier) return
        event.accepted = true
        openPicker()
    }
    FocusRing { targetRadius: ring.width / 2 }

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = width / 2 - 4
            ctx.lineWidth = 6
            ctx.lineCap = "round"
            ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.12)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            if (ring.fraction <= 0) return
            ctx.strokeStyle = ring.met ? TravikColor.success : TravikColor.violet
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * ring.fraction)
            ctx.stroke()
        }
    }

    SymbolIcon {
        visible: ring.met
        anchors.centerIn: parent
        name: "checkmark"
        size: 18
        bold: true
        color: TravikColor.success
    }
    Column {
        visible: !ring.met
        anchors.centerIn: parent
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(ring.studied)
            font: TravikFont.rounded14Bold
            color: TravikColor.textPrimary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "of " + ring.effectiveTarget
            font: TravikFont.label8Bold
            color: TravikColor.textMuted
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: picker.popup()
    }

    TravikMenu {
        id: picker
        objectName: "goalPicker"
        Repeater {
            model: [10, 20, 30, 50]
            TravikMenuItem {
                required property int modelData
                text: (ring.target === modelData ? "\u2713 " : "") + modelData + " cards a day"
                onTriggered: ring.targetChosen(modelData)
            }
        }
    }
}
