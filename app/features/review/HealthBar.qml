// Life-drain health: a row with the heart, the health points, the status
// word, the combo badge and the drain per second, over a bar coloured by
// tier that pulses red below 20 and glows amber in a fever.
import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI
import Travik.Features.Review

Item {
    id: health

    property real hp: 100
    property real maxHp: 100
    property real drainPerSecond: 1
    property int combo: 0
    readonly property bool isFever: combo > 4
    readonly property bool showsCombo: combo >= 2
    readonly property bool lowHealth: hp < 20
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property string tier: ReviewTextCatalog.healthTier(hp)
    readonly property color tint: tier === "healthy" ? TravikColor.emerald
                                : tier === "low" ? TravikColor.amber : TravikColor.destructive
    readonly property color fillEnd: tier === "healthy" ? TravikColor.green
                                   : tier === "low" ? TravikColor.amberDeep : TravikColor.destructiveDeep

    objectName: "healthBar"
    implicitHeight: row.implicitHeight + 4 + bar.height
    Accessible.role: Accessible.ProgressBar
    Accessible.name: ReviewTextCatalog.healthSummary(hp, combo, isFever, drainPerSecond)

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: TravikSpacing.lg
        anchors.rightMargin: TravikSpacing.lg
        spacing: TravikSpacing.sm
        SymbolIcon {
            objectName: "healthHeart"
            anchors.verticalCenter: parent.verticalCenter
            name: "heart.fill"
            size: TravikFont.label12.pixelSize
            color: health.tint
        }
        Text {
            objectName: "healthPoints"
            anchors.verticalCenter: parent.verticalCenter
            text: ReviewTextCatalog.healthPoints(health.hp)
            textFormat: Text.PlainText
            font: TravikFont.rounded12Bold
            color: health.tint
        }
        Text {
            objectName: "healthStatus"
            anchors.verticalCenter: parent.verticalCenter
            text: ReviewTextCatalog.healthStatus(health.hp)
            textFormat: Text.PlainText
            font: TravikFont.label10
            color: health.tint
            visible: text !== ""
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: TravikSpacing.lg
        anchors.verticalCenter: row.verticalCenter
        spacing: TravikSpacing.sm
        // The combo badge: "×n", or "FEVER ×n" on the amber-to-red capsule.
        Rectangle {
            id: badge
            objectName: "comboBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: opacity > 0
            opacity: health.showsCombo ? 1 : 0
            scale: health.reduceMotion ? 1 : 0.8 + 0.2 * opacity
            width: badgeRow.implicitWidth + 16
            height: badgeRow.implicitHeight + 8
            radius: height / 2
            color: health.isFever ? "transparent" : Qt.rgba(TravikColor.amberDeep.r, TravikColor.amberDeep.g,
                                                            TravikColor.amberDeep.b, 0.15)
            gradient: health.isFever ? feverGradient : null
            Behavior on opacity {
                enabled: !health.reduceMotion
                NumberAnimation { duration: TravikMotion.duration("standardSpring"); easing.type: Easing.OutBack }
            }
            Gradient {
                id: feverGradient
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: TravikColor.amberDeep }
                GradientStop { position: 1; color: TravikColor.destructive }
            }
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: TravikSpacing.xs
                readonly property color ink: health.isFever ? TravikColor.backgroundIndigo : TravikColor.amberDeep
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: health.isFever ? "bolt.fill" : "flame.fill"
                    size: TravikFont.label10.pixelSize
                    color: badgeRow.ink
                }
                Text {
                    objectName: "comboBadgeText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: (health.isFever ? "FEVER \u00d7" : "\u00d7") + health.combo
                    textFormat: Text.PlainText
                    font: TravikFont.rounded12Bold
                    color: badgeRow.ink
                }
            }
        }
        Text {
            objectName: "drainRate"
            anchors.verticalCenter: parent.verticalCenter
            text: ReviewTextCatalog.drainRate(health.drainPerSecond) + "/s"
            textFormat: Text.PlainText
            font: TravikFont.label10
            color: TravikColor.textTertiary
        }
    }
    Item {
        id: bar
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: TravikSpacing.lg
        anchors.rightMargin: TravikSpacing.lg
        height: 8
        // The fever glow around the bar.
        RectangularGlow {
            objectName: "feverGlow"
            anchors.fill: parent
            glowRadius: 12
            cornerRadius: 4 + glowRadius
            color: TravikColor.amberDeep
            opacity: health.isFever ? 0.7 : 0
            Behavior on opacity {
                enabled: !health.reduceMotion
                NumberAnimation { duration: TravikMotion.duration("standardSpring") }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: TravikColor.surfaceFill
        }
        Rectangle {
            objectName: "healthFill"
            height: parent.height
            radius: 4
            width: health.maxHp > 0 ? parent.width * Math.max(0, Math.min(1, health.hp / health.maxHp)) : 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: health.tint }
                GradientStop { position: 1; color: health.fillEnd }
            }
            Behavior on width {
                enabled: !health.reduceMotion
                NumberAnimation { duration: TravikMotion.duration("instantFade"); easing.type: Easing.OutQuad }
            }
        }
        // Below 20 health a red layer pulses over the bar (steady with
        // reduced motion).
        Rectangle {
            id: lowPulse
            objectName: "lowHealthPulse"
            anchors.fill: parent
            radius: 4
            color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.3)
            opacity: health.lowHealth && (health.reduceMotion || !pulse.running) ? 1 : 0
            SequentialAnimation on opacity {
                id: pulse
                running: health.lowHealth && !health.reduceMotion
                loops: Animation.Infinite
                NumberAnimation { from: 0; to: 1; duration: TravikMotion.duration("pulseLoop"); easing.type: Easing.InOutQuad }
                NumberAnimation { from: 1; to: 0; duration: TravikMotion.duration("pulseLoop"); easing.type: Easing.InOutQuad }
            }
        }
    }
}
