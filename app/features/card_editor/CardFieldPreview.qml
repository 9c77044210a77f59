// A field rendered as it will be studied, in the shared card view (the same
// sandbox as the review screen: card HTML is hostile). Typing reaches the
// preview 300 ms after the last edit, so a burst of keystrokes renders
// once; the style sheet applies at once. Without text it shows a
// placeholder. With `live` false (the sheet without web views) only the
// placeholder frame stands in.
import QtQuick
import QtWebEngine
import Travik.UI
import Travik.CardView

GlassPanel {
    id: preview

    // The field's current text; what the preview shows follows it.
    property string source: ""
    property bool isFront: true
    // The card's own CSS ("" for none).
    property string css: ""
    property bool live: true
    property WebEngineProfile profile: null
    property string mediaDir: ""
    // The text the preview renders (the source after the pause).
    property string shownHtml: ""
    readonly property bool showsCard: live && shownHtml !== "" && profile !== null
    readonly property real minimumHeight: 150

    objectName: "cardFieldPreview"
    tier: "medium"
    implicitWidth: 240
    implicitHeight: Math.max(minimumHeight, card.item ? card.item.contentHeight + 16 : 0)

    // Seeded once from the text the field opened with, then debounced.
    Component.onCompleted: shownHtml = source
    onSourceChanged: pause.restart()
    Timer {
        id: pause
        interval: 300
        onTriggered: preview.shownHtml = preview.source
    }

    Loader {
        id: card
        objectName: "previewCardLoader"
        anchors.fill: parent
        anchors.margins: TravikSpacing.sm
        active: preview.showsCard
        opacity: active ? 1 : 0
        Behavior on opacity { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "quickFade" } }
        sourceComponent: CardWebView {
            objectName: "previewCard"
            profile: preview.profile
            mediaDir: preview.mediaDir
            content: preview.css === "" ? { html: preview.shownHtml, isFront: preview.isFront }
                                        : { html: preview.shownHtml, isFront: preview.isFront, css: preview.css }
        }
    }

    Column {
        objectName: "previewPlaceholder"
        anchors.centerIn: parent
        visible: !preview.showsCard
        spacing: TravikSpacing.xs
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "eye"
            size: 14
            color: TravikColor.textTertiary
        }
        Text {
            text: "Preview will appear here"
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    }
}
