import QtQuick
import Travik.UI

// What a screen shows when it has nothing (or cannot show anything):
// a symbol, a title, a body text and up to two actions. All texts are plain.
// primaryCTA / secondaryCTA: { label, systemImage (optional), action (function) }.
// style: "standard", "compact" or "info" (info: no glow, muted tint).
Item {
    id: root
    property string icon: "tray"
    property string title: ""
    property string bodyText: ""
    property var primaryCTA: null
    property var secondaryCTA: null
    property string style: "standard"
    property string mascotMood: ""
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool compact: style === "compact" || TravikLayout.layoutTier === "compact"
    readonly property real iconCircle: compact ? 56 : 80
    readonly property color tint: style === "info" ? TravikColor.warning : TravikColor.accent

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 48
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 440)
        spacing: root.compact ? 10 : 16
        opacity: 0
        transform: Translate { id: lift; y: root.reduceMotion ? 0 : 12 }

        Item {
            width: parent.width
            height: root.iconCircle
            Rectangle {
                anchors.centerIn: parent
                width: root.iconCircle
                height: width
                radius: width / 2
                color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.12)
                border.width: 1
                border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.3)
                SymbolIcon {
                    anchors.centerIn: parent
                    name: root.icon
                    size: root.iconCircle * 0.45
                    color: root.tint
                }
            }
        }

        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font: root.compact ? TravikFont.title3Bold : TravikFont.titleRounded
            color: TravikColor.textPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
        }

        Text {
            width: parent.width
            text: root.bodyText
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text !== ""
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            visible: root.primaryCTA !== null || root.secondaryCTA !== null
            LiquidButton {
                visible: root.primaryCTA !== null
                variant: "primary"
                text: root.primaryCTA ? root.primaryCTA.label : ""
                systemImage: root.primaryCTA && root.primaryCTA.systemImage ? root.primaryCTA.systemImage : ""
                onClicked: if (root.primaryCTA && root.primaryCTA.action) root.primaryCTA.action()
            }
            LiquidButton {
                visible: root.secondaryCTA !== null
                variant: "outline"
                text: root.secondaryCTA ? root.secondaryCTA.label : ""
                systemImage: root.secondaryCTA && root.secondaryCTA.systemImage ? root.secondaryCTA.systemImage : ""
                onClicked: if (root.secondaryCTA && root.secondaryCTA.action) root.secondaryCTA.action()
            }
        }

        Component.onCompleted: {
            if (root.reduceMotion) { opacity = 1; return }
            reveal.start()
        }
        ParallelAnimation {
            id: reveal
            MotionAnimation { target: column; property: "opacity"; to: 1; token: "revealCurve" }
            MotionAnimation { target: lift; property: "y"; to: 0; token: "revealCurve" }
        }
    }
}
