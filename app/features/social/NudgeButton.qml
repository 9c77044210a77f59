import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Social

// Sends a nudge to one friend: "Nudge" (a tap), or another kind from the
// menu (press and hold, a right click, or the Menu key or Shift+F10);
// "Sending", then "Nudged ✓" for 2 s and "Nudge" again, or "Sent today"
// once the backend says the friend was nudged today. A failure shakes the
// button and shows its text under it for 2.5 s.
KeyboardButton {
    id: root
    required property FriendGraphViewModel graph
    required property string recipientId
    required property string handle
    // "idle", "sending", "done", "alreadySent"
    property string phase: "idle"
    property string toast: ""

    objectName: "nudgeButton"
    enabled: phase === "idle"
    Accessible.name: phase === "sending" ? "Sending nudge"
                   : phase === "done" ? "Nudge sent"
                   : phase === "alreadySent" ? "Already nudged @" + handle + " today"
                   : "Nudge @" + handle + ". Hold for more nudge types."
    implicitWidth: label.implicitWidth + 24
    implicitHeight: 32

    function send(kind) {
        if (phase !== "idle") return
        // The button is disabled while it sends; a focus a click gave it
        // would come back when it is enabled again, ringed as if the
        // keyboard had brought it, so it is let go.
        if (activeFocus && focusReason === Qt.MouseFocusReason) focus = false
        phase = "sending"
        graph.sendNudge(recipientId, handle, kind)
    }
    // The menu of the four kinds; from the keyboard with its first entry
    // chosen, so Return sends it.
    function openKinds(byKeyboard) {
        kinds.popupUnder(root)
        if (byKeyboard) kinds.currentIndex = 0
    }
    onClicked: send("tap")
    onPressAndHold: openKinds(false)
    onContextMenuRequested: openKinds(true)
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: root.openKinds(false)
    }

    Connections {
        target: root.graph
        function onNudgeFinished(userId, ok, alreadySent, toast) {
            if (userId !== root.recipientId || root.phase !== "sending") return
            if (ok) {
                root.phase = "done"
                doneTimer.restart()
                return
            }
            root.phase = alreadySent ? "alreadySent" : "idle"
            root.toast = toast
            toastTimer.restart()
            shake.restart()
        }
    }
    Timer { id: doneTimer; interval: 2000; onTriggered: root.phase = "idle" }
    Timer { id: toastTimer; interval: 2500; onTriggered: root.toast = "" }
    // Three shakes: x = sin(t·π·6)·4 over 0.3 s.
    property real shakeProgress: 0
    transform: Translate { x: Math.sin(root.shakeProgress * Math.PI * 6) * 4 }
    NumberAnimation {
        id: shake
        target: root
        property: "shakeProgress"
        from: 0
        to: TravikAccessibility.reduceMotion ? 0 : 1
        duration: 300
    }

    background: Rectangle {
        radius: height / 2
        color: root.phase === "alreadySent" ? TravikColor.surfaceFill
             : root.phase === "sending" ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.7)
             : TravikColor.accent
    }
    contentItem: Text {
        id: label
        objectName: "nudgeLabel"
        text: root.phase === "sending" ? "Sending" : root.phase === "done" ? "Nudged \u2713"
            : root.phase === "alreadySent" ? "Sent today" : "Nudge"
        textFormat: Text.PlainText
        font: TravikFont.label14Bold
        color: root.phase === "alreadySent" ? TravikColor.textSecondary : TravikColor.black
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    TravikMenu {
        id: kinds
        objectName: "nudgeKinds"
        Repeater {
            model: [["Tap", "tap", "hand.point.up"], ["Wave", "wave", "hand.wave"],
                    ["Cheer", "cheer", "party.popper"], ["Bookmark", "bookmark", "bookmark"]]
            TravikMenuItem {
                required property var modelData
                objectName: "nudgeKind_" + modelData[1]
                text: modelData[0]
                symbol: modelData[2]
                onTriggered: root.send(modelData[1])
            }
        }
    }

    // Under the button, centred, at its own width; it takes no clicks.
    Rectangle {
        objectName: "nudgeToastCapsule"
        visible: root.toast !== ""
        anchors.top: parent.bottom
        anchors.topMargin: TravikSpacing.xxs
        anchors.horizontalCenter: parent.horizontalCenter
        width: toastText.implicitWidth + 2 * TravikSpacing.sm
        height: toastText.implicitHeight + 2 * TravikSpacing.xxs
        radius: height / 2
        color: TravikColor.black85
        Text {
            id: toastText
            objectName: "nudgeToast"
            anchors.centerIn: parent
            text: root.toast
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textPrimary
        }
    }
}
