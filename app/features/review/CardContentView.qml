// The card on the review screen: a glass card with the question and, once
// revealed, the answer. A basic card keeps two renderers (the answer loads
// while hidden and shows without a new load); a cloze or occlusion card has
// one renderer that switches side in place.
import QtQuick
import QtWebEngine
import Travik.UI
import Travik.CardView

Item {
    id: card

    required property WebEngineProfile profile
    required property string mediaDir
    // The view model's currentFaces: { question, answer (basic only) }.
    property var faces: ({})
    property bool isAnswerShown: false
    readonly property bool hasAnswerRenderer: faces.answer !== undefined
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property alias questionPushCount: question.pushCount
    readonly property alias questionRenderCount: question.renderCount
    // The question's page has painted the current question (a cloze card
    // with its answer hidden).
    readonly property alias questionPainted: question.contentPainted
    // Where the answer starts, in the card (0 for a card of one renderer).
    readonly property real answerTop: hasAnswerRenderer ? answerFrame.y : 0
    signal questionRendered()

    objectName: "cardContentView"
    implicitHeight: column.implicitHeight

    GlassPanel {
        anchors.fill: parent
        tier: "heavy"
        shine: "staticLit"
    }
    Rectangle {
        anchors.fill: parent
        radius: TravikRadius.lg
        color: "transparent"
        border.width: 1
        border.color: TravikColor.accent12
    }

    Column {
        id: column
        width: parent.width
        topPadding: card.hasAnswerRenderer ? 24 : 16
        bottomPadding: card.hasAnswerRenderer ? (card.isAnswerShown ? 16 : 8) : 16

        Caption {
            visible: card.hasAnswerRenderer
            text: qsTr("QUESTION")
        }
        CardWebView {
            id: question
            objectName: "questionRenderer"
            x: card.hasAnswerRenderer ? 8 : 16
            width: parent.width - 2 * x
            height: contentHeight
            profile: card.profile
            mediaDir: card.mediaDir
            content: card.faces.question || ({})
            onFirstRendered: card.questionRendered()
        }
        Rectangle {
            visible: card.hasAnswerRenderer && card.isAnswerShown
            x: 32
            width: parent.width - 64
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: TravikColor.accent30 }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Caption {
            visible: card.hasAnswerRenderer && card.isAnswerShown
            topPadding: TravikSpacing.lg
            text: qsTr("ANSWER")
        }
        Item {
            id: answerFrame
            x: 8
            width: parent.width - 16
            height: 0
            clip: true
            visible: card.hasAnswerRenderer
            // The hidden answer loads but takes no keyboard focus (a Tab
            // would land on nothing to be seen).
            enabled: card.isAnswerShown
            opacity: 0
            states: State {
                name: "shown"
                when: card.hasAnswerRenderer && card.isAnswerShown
                PropertyChanges { target: answerFrame; height: answer.contentHeight; opacity: 1 }
            }
            // Only the reveal animates. The next card hides its answer at
            // once: the renderer takes the new answer while the card changes,
            // and a frame closing slowly would paint it under the question.
            transitions: Transition {
                to: "shown"
                enabled: !card.reduceMotion
                SpringAnimation { property: "height"; spring: 4; damping: 0.6 }
                NumberAnimation { property: "opacity"; duration: TravikMotion.duration("quickFade") }
            }
            CardWebView {
                id: answer
                objectName: "answerRenderer"
                width: parent.width
                height: contentHeight
                profile: card.profile
                mediaDir: card.mediaDir
                content: card.faces.answer || ({})
            }
        }
    }

    // A Tab into the card's text (its links) shows the focus ring round
    // the card, as on every control.
    readonly property bool textFocused: {
        for (let node = Window.activeFocusItem; node; node = node.parent) {
            if (node === question || node === answer) return true
        }
        return false
    }
    FocusRing {
        target: card
        targetRadius: TravikRadius.lg
        visible: card.textFocused
    }

    component Caption: Text {
        leftPadding: TravikSpacing.xl
        rightPadding: TravikSpacing.xl
        width: parent.width
        textFormat: Text.PlainText
        font.family: TravikFont.captionBold.family
        font.pixelSize: TravikFont.captionBold.pixelSize
        font.weight: Font.Bold
        font.letterSpacing: 2
        color: TravikColor.textTertiary
    }
}
