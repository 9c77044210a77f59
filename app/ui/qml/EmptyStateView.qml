import QtQuick
import Travik.UI

// What a screen or list shows when it has nothing (or could not load): a
// glass card centred in the space it is given, with a symbol in a tinted
// circle or the mascot, a title, a body text and up to two actions.
//
//   icon: symbol name, shown only without mascotMood
//   mascotMood: "" for the icon; a mood shows the mascot instead
//   mascot: the application's mascot drawing (see MascotSlot)
//   primaryCTA / secondaryCTA: { label, systemImage (optional), action }
//   style: "standard" (a whole screen), "compact" (a panel or list, buttons
//          always stacked) or "info" (a note: never any buttons)
//
// All texts are plain. Rows rise in one after another; with reduce motion
// everything is in place at once.
Item {
    id: root
    property string icon: "tray"
    property string title: ""
    property string bodyText: ""
    property var primaryCTA: null
    property var secondaryCTA: null
    property string style: "standard"
    property string mascotMood: ""
    property Component mascot: null
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    readonly property var presets: ({
        standard: { padding: 32, titleFont: TravikFont.titleRounded, mascotSize: 104, showsMoodOverlay: true,
                    circle: 80, symbolSize: 40, symbolOpacity: 0.6, showsButtons: true },
        compact: { padding: 24, titleFont: TravikFont.bodySemibold, mascotSize: 72, showsMoodOverlay: false,
                   circle: 56, symbolSize: 28, symbolOpacity: 0.6, showsButtons: true },
        info: { padding: 24, titleFont: TravikFont.titleRounded, mascotSize: 88, showsMoodOverlay: true,
                circle: 64, symbolSize: 32, symbolOpacity: 0.4, showsButtons: false }
    })
    readonly property var preset: presets[style] || presets.standard
    readonly property bool showsButtons: preset.showsButtons && (primaryCTA !== null || secondaryCTA !== null)
    readonly property bool stacksButtons: style === "compact" || TravikLayout.layoutTier === "compact"
    // Grows from 0.8 once on screen (at once with reduce motion).
    property bool appeared: reduceMotion

    implicitWidth: Math.min(480, column.implicitWidth) + 2 * preset.padding
    implicitHeight: card.height
    Accessible.role: Accessible.Grouping
    Accessible.name: title + ". " + bodyText

    function press(cta) {
        TravikHaptics.perform("alignment")
        if (cta && typeof cta.action === "function") cta.action()
    }

    Timer {
        interval: 80
        running: !root.reduceMotion && !root.appeared
        onTriggered: root.appeared = true
    }

    GlassPanel {
        id: card
        objectName: "emptyStateCard"
        tier: "light"
        anchors.centerIn: parent
        width: Math.min(root.width, 480 + 2 * root.preset.padding)
        height: column.implicitHeight + 2 * root.preset.padding

        Column {
            id: column
            x: root.preset.padding
            y: root.preset.padding
            width: card.width - 2 * root.preset.padding
            spacing: TravikSpacing.xl

            StaggerItem {
                index: 0
                width: parent.width
                height: visual.height
                Item {
                    id: visual
                    objectName: "emptyStateVisual"
                    width: column.width
                    height: root.mascotMood !== "" ? root.preset.mascotSize * 1.25 : root.preset.circle
                    scale: root.appeared || root.reduceMotion ? 1 : 0.8
                    Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: "entranceCurve" } }

                    MascotSlot {
                        objectName: "emptyStateMascot"
                        visible: root.mascotMood !== ""
                        anchors.centerIn: parent
                        width: root.preset.mascotSize * 1.15
                        height: root.preset.mascotSize * 1.25
                        size: root.preset.mascotSize
                        mood: root.mascotMood
                        mascot: root.mascot
                        showMoodOverlay: root.preset.showsMoodOverlay
                    }
                    Rectangle {
                        objectName: "emptyStateIcon"
                        visible: root.mascotMood === ""
                        anchors.centerIn: parent
                        width: root.preset.circle
                        height: width
                        radius: width / 2
                        color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.12)
                        Accessible.ignored: true
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: root.icon
                            size: root.preset.symbolSize
                            bold: true
                            color: TravikColor.accent
                            opacity: root.preset.symbolOpacity
                        }
                    }
                }
            }

            StaggerItem {
                index: 1
                width: parent.width
                height: titleText.implicitHeight
                Text {
                    id: titleText
                    objectName: "emptyStateTitle"
                    width: column.width
                    text: root.title
                    textFormat: Text.PlainText
                    font: root.preset.titleFont
                    color: TravikColor.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            StaggerItem {
                index: 2
                width: parent.width
                height: bodyLabel.implicitHeight
                Text {
                    id: bodyLabel
                    objectName: "emptyStateBody"
                    width: Math.min(column.width, 360)
                    x: (column.width - width) / 2
                    text: root.bodyText
                    textFormat: Text.PlainText
                    font: TravikFont.body
                    lineHeight: 1.3
                    lineHeightMode: Text.ProportionalHeight
                    color: TravikColor.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            StaggerItem {
                index: 3
                visible: root.showsButtons
                width: parent.width
                height: buttons.height
                Grid {
                    id: buttons
                    objectName: "emptyStateButtons"
                    anchors.horizontalCenter: parent.horizontalCenter
                    columns: root.stacksButtons ? 1 : 2
                    columnSpacing: TravikSpacing.lg
                    rowSpacing: TravikSpacing.sm
                    horizontalItemAlignment: Grid.AlignHCenter
                    LiquidButton {
                        objectName: "emptyStatePrimary"
                        visible: root.primaryCTA !== null
                        variant: "primary"
                        text: root.primaryCTA ? root.primaryCTA.label : ""
                        systemImage: root.primaryCTA && root.primaryCTA.systemImage ? root.primaryCTA.systemImage : ""
                        onClicked: root.press(root.primaryCTA)
                    }
                    LiquidButton {
                        objectName: "emptyStateSecondary"
                        visible: root.secondaryCTA !== null
                        variant: "outline"
                        text: root.secondaryCTA ? root.secondaryCTA.label : ""
                        systemImage: root.secondaryCTA && root.secondaryCTA.systemImage ? root.secondaryCTA.systemImage : ""
                        onClicked: root.press(root.secondaryCTA)
                    }
                }
            }
        }
    }
}
