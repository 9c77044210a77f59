import QtQuick
import Travik.UI

// Shows the one active toast at the top-right of the window, 80 below the
// top and 20 from the trailing edge. toast: null or { id, message, kind
// ("info", "celebration", "warning", "streakLost"), mascotMood (optional:
// the kind's own mood when absent), onTap (optional function) }. The owner
// clears it (the app state dismisses after 4 s). Toasts are told apart by
// id: a new id slides a new card in from the trailing edge while the old one
// fades out; the same id with another message changes the text in place.
// Only a toast with onTap takes clicks; others let them through.
Item {
    id: root
    property var toast: null
    // The application's mascot drawing (see MascotSlot).
    property Component mascot: null
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool tappable: !!toast && typeof toast.onTap === "function"

    // Accent (gradient, border, glow), gradient start opacity, message colour
    // and default mood of each kind.
    readonly property var kinds: ({
        info: { accent: TravikColor.violet, start: 0.18, text: TravikColor.violetLight, mood: "happy" },
        celebration: { accent: TravikColor.emerald, start: 0.20, text: TravikColor.emeraldLight, mood: "celebrating" },
        warning: { accent: TravikColor.amberLight, start: 0.20, text: TravikColor.warning, mood: "worried" },
        streakLost: { accent: TravikColor.destructive, start: 0.20, text: TravikColor.redLight, mood: "encouraging" }
    })
    function lookOf(toast) { return kinds[toast && toast.kind] || kinds.info }
    function moodOf(toast) {
        return toast && toast.mascotMood ? String(toast.mascotMood) : lookOf(toast).mood
    }

    // The card on screen (for tests), or null.
    property Item card: null
    property string shownId: ""
    implicitHeight: 80 + (card ? card.height : 0) + 12

    onToastChanged: {
        const id = toast ? String(toast.id) : ""
        if (id === shownId) return  // same toast: its bindings update the text
        if (card) card.leave()
        card = null
        shownId = id
        if (toast) card = cardComponent.createObject(root, { toast: toast })
    }
    Component.onCompleted: if (toast && !card) { shownId = String(toast.id); card = cardComponent.createObject(root, { toast: toast }) }

    Component {
        id: cardComponent
        Item {
            id: cardRoot
            property var toast
            readonly property bool current: root.card === cardRoot
            // The live toast while this card is current, so an in-place
            // change of the same toast shows.
            readonly property var shown: current && root.toast ? root.toast : toast
            readonly property var look: root.lookOf(shown)
            readonly property bool tappable: !!shown && typeof shown.onTap === "function"
            readonly property string mood: root.moodOf(shown)
            readonly property alias message: messageText.text
            property bool arrived: false
            property int arrivalPulse: 0

            objectName: "toastCard"
            width: Math.min(340, row.implicitWidth + 32, root.width - 40)
            height: row.implicitHeight + 24
            y: 80
            x: root.width - width - 20 + (arrived ? 0 : width + 20)
            opacity: arrived ? 1 : 0
            enabled: tappable
            Behavior on x { MotionAnimation { token: "popupSpring" } }
            Behavior on opacity { MotionAnimation { token: "popupSpring" } }
            Accessible.role: tappable ? Accessible.Button : Accessible.AlertMessage
            Accessible.name: shown ? shown.message : ""
            Accessible.description: tappable ? "Opens Friends" : ""

            Component.onCompleted: { arrived = true; arrivalPulse += 1 }
            // Leaving: fade only, then go.
            function leave() {
                x = x  // stays where it is
                opacity = 0
                destroy(300)
            }

            // Glow and drop shadow.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: 22
                color: "transparent"
                border.width: 6
                border.color: Qt.rgba(cardRoot.look.accent.r, cardRoot.look.accent.g, cardRoot.look.accent.b, 0.12)
            }
            Rectangle {
                anchors.fill: parent
                radius: TravikRadius.lg
                color: TravikColor.deepNavy
                opacity: TravikAccessibility.reduceTransparency ? 1 : 0.92
            }
            GradientFill {
                anchors.fill: parent
                radius: 16
                colors: [Qt.rgba(cardRoot.look.accent.r, cardRoot.look.accent.g, cardRoot.look.accent.b, cardRoot.look.start),
                         Qt.rgba(cardRoot.look.accent.r, cardRoot.look.accent.g, cardRoot.look.accent.b, 0.08)]
            }
            Rectangle {
                anchors.fill: parent
                radius: TravikRadius.lg
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(cardRoot.look.accent.r, cardRoot.look.accent.g, cardRoot.look.accent.b, 0.3)
            }

            Row {
                id: row
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: TravikSpacing.md
                Item {
                    width: 56
                    height: 56
                    anchors.verticalCenter: parent.verticalCenter
                    MascotSlot {
                        objectName: "toastMascot"
                        anchors.centerIn: parent
                        size: 48
                        mood: cardRoot.mood
                        mascot: root.mascot
                        showMoodOverlay: false
                        animateTrigger: cardRoot.arrivalPulse
                    }
                }
                Text {
                    id: messageText
                    objectName: "toastMessage"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.min(340, root.width - 40) - 12 - 56 - 12 - 20
                                    - (cardRoot.tappable ? chevron.width + 12 : 0))
                    text: cardRoot.shown ? cardRoot.shown.message : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.label13Semibold
                    color: cardRoot.look.text
                }
                SymbolIcon {
                    id: chevron
                    objectName: "toastChevron"
                    visible: cardRoot.tappable
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 9
                    bold: true
                    color: TravikColor.textMuted
                }
            }
            TapHandler {
                enabled: cardRoot.tappable && cardRoot.current
                onTapped: {
                    TravikHaptics.perform("alignment")
                    cardRoot.shown.onTap()
                }
            }
        }
    }
}
