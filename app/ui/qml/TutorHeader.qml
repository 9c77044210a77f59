import QtQuick
import Travik.UI

// The mascot with a title and a short message, opening the tutor's screens.
//   layout "hero": a centred column (mascot, title, message within 420);
//                  read as one element, title ". " message; no accessory
//   layout "row":  mascot, then the texts taking the width left, then
//                  `accessory` (a Component) at the trailing end
// Texts are plain.
Item {
    id: root
    property string mood: "happy"
    property string title: ""
    property string message: ""
    property string layout: "hero"
    property Component accessory: null
    property Component mascot: null
    readonly property bool isHero: layout !== "row"

    implicitWidth: isHero ? Math.max(72, heroTitle.implicitWidth, Math.min(420, heroMessage.implicitWidth))
                          : rowLayout.implicitWidth
    implicitHeight: isHero ? hero.implicitHeight : rowLayout.implicitHeight

    Column {
        id: hero
        objectName: "tutorHero"
        visible: root.isHero
        width: root.width
        spacing: TravikSpacing.lg
        Accessible.role: Accessible.StaticText
        Accessible.name: root.title + ". " + root.message

        Item {
            width: parent.width
            height: 79.2
            MascotSlot { anchors.centerIn: parent; size: 72; mood: root.mood; mascot: root.mascot }
        }
        Text {
            id: heroTitle
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
            Accessible.ignored: true
        }
        Text {
            id: heroMessage
            objectName: "tutorHeroMessage"
            width: Math.min(parent.width, 420)
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.3
            font: TravikFont.body
            color: TravikColor.textSecondary
            Accessible.ignored: true
        }
    }

    Row {
        id: rowLayout
        objectName: "tutorRow"
        visible: !root.isHero
        width: root.width
        spacing: TravikSpacing.lg

        Item {
            width: 72
            height: 79.2
            MascotSlot { anchors.centerIn: parent; size: 72; mood: root.mood; mascot: root.mascot }
        }
        Column {
            id: texts
            width: Math.max(0, rowLayout.width - 72 - 2 * rowLayout.spacing - accessoryLoader.width)
            spacing: TravikSpacing.xs
            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.label15Semibold
                color: TravikColor.textPrimary
            }
            Text {
                objectName: "tutorRowMessage"
                width: parent.width
                text: root.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
        }
        Loader {
            id: accessoryLoader
            objectName: "tutorAccessory"
            active: !root.isHero && root.accessory !== null
            sourceComponent: root.accessory
            width: item ? item.implicitWidth : 0
        }
    }
}
