import QtQuick
import Travik.UI

// A picture a card refers to, shown outside the card view: "/media/x.png",
// "travik-media:///x.png" or "x.png" (a file of `mediaDirectory`), a data:
// URL, or an https: address. Nothing else is read: not file:, not http:,
// not paths. It loads off the main thread, fades in, and shows
// "[image: <src>]" while there is nothing to show. It takes the width it is
// given and the height of the picture at that width (at least 40).
Item {
    id: root
    property string src: ""
    property string mediaDirectory: ""
    readonly property bool hasImage: view.hasImage
    readonly property bool loading: view.loading
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    implicitWidth: view.hasImage ? view.imageSize.width : placeholderText.implicitWidth
    implicitHeight: view.hasImage && view.imageSize.width > 0
                    ? Math.max(1, width > 0 ? width * view.imageSize.height / view.imageSize.width : view.imageSize.height)
                    : Math.max(40, placeholderText.implicitHeight)
    Accessible.role: Accessible.Graphic
    Accessible.name: src

    MediaImageView {
        id: view
        objectName: "mediaImageView"
        anchors.fill: parent
        src: root.src
        mediaDirectory: root.mediaDirectory
        opacity: hasImage ? 1 : 0
        Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "quickFade" } }
    }

    Text {
        id: placeholderText
        objectName: "mediaImagePlaceholder"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width)
        visible: !view.hasImage
        text: view.placeholder
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        font.family: TravikFont.family
        font.pixelSize: TravikFont.footnote.pixelSize
        font.italic: true
        color: TravikColor.textTertiary
    }
}
