// Life-drain health: the bar coloured by tier, the health points, the
// status word and the drain per second.
import QtQuick
import Travik.UI
import Travik.Features.Review

Item {
    id: health

    property real hp: 100
    property real maxHp: 100
    property real drainPerSecond: 1
    property int combo: 0
    readonly property bool isFever: combo > 4
    readonly property string tier: ReviewTextCatalog.healthTier(hp)
    readonly property color tint: tier === "healthy" ? TravikColor.emerald
                                : tier === "low" ? TravikColor.amber : TravikColor.danger

    objectName: "healthBar"
    implicitHeight: 34
    Accessible.role: Accessible.ProgressBar
    Accessible.name: ReviewTextCatalog.healthSummary(hp, combo, isFever, drainPerSecond)

    Row {
        id: labels
        spacing: TravikSpacing.sm
        Text {
            objectName: "healthPoints"
            text: ReviewTextCatalog.healthPoints(health.hp)
            textFormat: Text.PlainText
            font: TravikFont.label13Bold
            color: health.tint
        }
        Text {
            objectName: "healthStatus"
            text: ReviewTextCatalog.healthStatus(health.hp)
            textFormat: Text.PlainText
            font: TravikFont.label11Bold
            color: health.tint
            visible: text !== ""
        }
    }
    Text {
        anchors.right: parent.right
        text: "−" + ReviewTextCatalog.drainRate(health.drainPerSecond) + "/s"
        textFormat: Text.PlainText
        font: TravikFont.label11Medium
        color: TravikColor.textTertiary
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 10
        radius: 5
        color: TravikColor.white10
        Rectangle {
            objectName: "healthFill"
            height: parent.height
            radius: 5
            width: health.maxHp > 0 ? parent.width * Math.max(0, Math.min(1, health.hp / health.maxHp)) : 0
            color: health.tint
        }
    }
}
