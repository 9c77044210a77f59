// A collapsible section of the settings screen: a header that opens and
// closes it (with a count badge beside the title while the count is 1 or
// more), and its rows on a glass card while open.
import QtQuick
import QtQuick.Controls
import Travik.UI

Column {
    id: section

    property string title: ""
    property color titleColor: TravikColor.textPrimary
    property bool expanded: false
    property string accessibleName: title
    property int badgeCount: 0
    default property alias rows: card.data
    signal toggled(bool expanded)

    width: parent ? parent.width : 0
    spacing: 6

    KeyboardButton {
        id: header
        objectName: "section:" + section.title
        width: parent.width
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: section.accessibleName
        onClicked: {
            section.expanded = !section.expanded
            section.toggled(section.expanded)
        }
        contentItem: Item {
            Row {
                anchors.left: parent.left
                anchors.leftMargin: TravikSpacing.sm
                anchors.verticalCenter: parent.verticalCenter
                spacing: TravikSpacing.xs
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: section.title
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: section.titleColor
                }
                Rectangle {
                    objectName: "sectionBadge:" + section.title
                    anchors.verticalCenter: parent.verticalCenter
                    visible: section.badgeCount >= 1
                    width: badgeText.implicitWidth + 12
                    height: badgeText.implicitHeight + 4
                    radius: height / 2
                    color: TravikColor.accent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: section.badgeCount + " pending"
                    Text {
                        id: badgeText
                        objectName: "sectionBadgeText"
                        anchors.centerIn: parent
                        text: section.badgeCount
                        textFormat: Text.PlainText
                        font.family: TravikFont.footnote.family
                        font.pixelSize: TravikFont.footnote.pixelSize
                        font.bold: true
                        color: TravikColor.black
                    }
                }
            }
            SymbolIcon {
                anchors.right: parent.right
                anchors.rightMargin: TravikSpacing.sm
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 14
                color: TravikColor.textTertiary
                rotation: section.expanded ? 90 : 0
                Behavior on rotation { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: 150 } }
            }
        }
        background: Rectangle {
            radius: TravikRadius.md
            color: header.hovered ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.12) : "transparent"
        }
    }

    GlassPanel {
        width: parent.width
        height: card.implicitHeight + 24
        visible: section.expanded
        Column {
            id: card
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 10
        }
    }
}
