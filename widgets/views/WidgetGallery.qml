// The "Add Widget" gallery: each widget in each of its sizes, drawn from the
// figures a widget would show now, with a button that places it on the
// desktop. `host` is the program's WidgetHost.
import QtQuick

Rectangle {
    id: gallery
    color: Qt.rgba(0.07, 0.07, 0.13, 1)
    readonly property var preview: host.previewEntry()

    component Choice: Column {
        id: choice
        required property string kind
        required property string family
        required property string label
        required property var entry
        readonly property real previewScale: 0.6
        spacing: 10
        Item {
            width: face.width * choice.previewScale
            height: face.height * choice.previewScale
            WidgetFace {
                id: face
                width: choice.family === "small" || choice.family === "minimal" ? 170 : 364
                height: choice.family === "large" ? 382 : 170
                transformOrigin: Item.TopLeft
                scale: choice.previewScale
                entry: choice.entry
                family: choice.family
            }
        }
        GalleryButton {
            objectName: "add-" + choice.kind + "-" + choice.family
            text: "Add " + choice.label
            onClicked: host.addWidget(choice.kind, choice.family === "minimal" ? "small" : choice.family)
        }
    }

    // The line under a widget's name that says what it shows.
    component Description: Text {
        width: parent ? parent.width : 0
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 13
    }

    component GalleryButton: Rectangle {
        id: button
        property string text: ""
        signal clicked()
        width: caption.implicitWidth + 28
        height: 32
        radius: 16
        color: area.pressed ? Qt.rgba(1, 1, 1, 0.28) : area.containsMouse ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(1, 1, 1, 0.12)
        Text {
            id: caption
            anchors.centerIn: parent
            text: button.text
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.height + 48
        clip: true
        Column {
            id: content
            x: 24; y: 24
            width: gallery.width - 48
            spacing: 14
            Text {
                text: "Add Widget"
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                width: parent.width
                text: "Place Travik on your desktop. Drag a widget to move it; right-click it to choose a deck, change its size or remove it."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 13
            }
            Text {
                topPadding: 8
                text: "Travik Study"
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Description { objectName: "galleryStudyDescription"; text: "See your due cards, streak, and study progress" }
            Flow {
                width: parent.width
                spacing: 24
                Choice { kind: "TravikWidget"; family: "small"; label: "Small"; entry: gallery.preview }
                Choice { kind: "TravikWidget"; family: "medium"; label: "Medium"; entry: gallery.preview }
                Choice { kind: "TravikWidget"; family: "large"; label: "Large"; entry: gallery.preview }
            }
            Text {
                topPadding: 8
                text: "Travik Mood"
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Description { objectName: "galleryMoodDescription"; text: "Just the mascot \u2014 no stats, no chrome" }
            Choice { kind: "TravikMinimalWidget"; family: "minimal"; label: "Mood"; entry: gallery.preview }
            GalleryButton {
                objectName: "galleryDone"
                text: "Done"
                onClicked: host.closeGallery()
            }
        }
    }
}
