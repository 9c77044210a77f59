// The smart source field: a web or video link, or a topic, sent with Return
// or its button; below it the state of a topic's cards being written on
// this machine and of a web page being fetched.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

ColumnLayout {
    id: composer
    required property SourcesViewModel sources
    required property TopicCardsViewModel topicCards

    function submitSmartText() {
        const text = smartField.text.trim()
        if (text === "") return
        // The field empties as the source goes; a failure shows as the
        // screen's error, never by refilling it.
        smartField.text = ""
        composer.sources.submitSource(text)
    }

    spacing: TravikSpacing.sm
    // The field in its glass row, after the search symbol. It stays open
    // while a source is read: a new link or topic replaces the one still
    // being fetched.
    GlassPanel {
        id: smartRow
        Layout.fillWidth: true
        tier: "medium"
        implicitHeight: smartRowContent.implicitHeight + 2 * TravikSpacing.md
        // The keyboard is in the field: the row's rim says so.
        Rectangle {
            anchors.fill: parent
            radius: smartRow.panelRadius
            color: "transparent"
            border.width: 1
            border.color: smartField.activeFocus ? TravikColor.accent60 : "transparent"
        }
        RowLayout {
            id: smartRowContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            spacing: TravikSpacing.sm
            SymbolIcon {
                objectName: "smartSourceSymbol"
                name: "sparkle.magnifyingglass"
                size: 16
                color: TravikColor.accent
            }
            // Two to five lines tall, scrolling past five. Return
            // submits; Shift+Return breaks the line.
            ScrollView {
                id: smartScroll
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(Math.max(smartField.lineCount, 2), 5) * smartMetrics.lineSpacing
                                        + smartField.topPadding + smartField.bottomPadding
                ScrollBar.vertical: TravikScrollBar {}
                TravikTextArea {
                    id: smartField
                    objectName: "smartSourceField"
                    placeholderText: "Paste a link, a YouTube video, or type a topic\u2026"
                    Accessible.name: "Link, video or topic"
                    leftPadding: TravikSpacing.xs
                    rightPadding: TravikSpacing.xs
                    topPadding: TravikSpacing.xs
                    bottomPadding: TravikSpacing.xs
                    background: null
                    Keys.onPressed: function(event) {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return
                        if (event.modifiers & Qt.ShiftModifier) return  // the field breaks the line
                        event.accepted = true
                        composer.submitSmartText()
                    }
                    // Tab and Shift+Tab move on, as in any field that is no
                    // code editor: a source has no use for a tab character.
                    function moveFocus(forward) {
                        const next = nextItemInFocusChain(forward)
                        if (next) next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    }
                    Keys.onTabPressed: function(event) { moveFocus((event.modifiers & Qt.ShiftModifier) === 0) }
                    Keys.onBacktabPressed: moveFocus(false)
                }
                FontMetrics { id: smartMetrics; font: smartField.font }
            }
            LiquidIconButton {
                id: smartButton
                objectName: "smartSourceButton"
                readonly property bool hasText: smartField.text.trim() !== ""
                readonly property bool reduceMotion: TravikAccessibility.reduceMotion
                text: composer.topicCards.isLocalAIGenerating ? "Drafting\u2026"
                      : composer.sources.looksLikeUrl(smartField.text) ? "Add link" : "Look up"
                systemImage: composer.topicCards.isLocalAIGenerating ? "hourglass" : "arrow.up.circle.fill"
                iconSize: 20
                // Only while this machine's model drafts a topic; Return still sends.
                enabled: !composer.topicCards.isLocalAIGenerating
                // Present only while there is text to send; it grows in from
                // 0.8 as it fades in, and comes and goes at once with reduced motion.
                visible: hasText || appear.running
                opacity: hasText ? 1 : 0
                transform: Scale {
                    origin.x: smartButton.width / 2
                    origin.y: smartButton.height / 2
                    xScale: 0.8 + 0.2 * smartButton.opacity
                    yScale: 0.8 + 0.2 * smartButton.opacity
                }
                Behavior on opacity {
                    enabled: !smartButton.reduceMotion
                    NumberAnimation { id: appear; duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutQuad }
                }
                onClicked: composer.submitSmartText()
            }
        }
    }
    // Cards on a topic, written by this machine's model.
    RowLayout {
        objectName: "topicCardsStatus"
        Layout.fillWidth: true
        visible: composer.topicCards.isLocalAIGenerating
        spacing: TravikSpacing.sm
        SymbolIcon { name: "hourglass"; size: 14; color: TravikColor.accent }
        Text {
            objectName: "topicCardsStatusText"
            Layout.fillWidth: true
            text: "Writing cards on \u201c" + composer.topicCards.localAITopic.trim() + "\u201d with the model on this machine\u2026"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
    }
    RowLayout {
        objectName: "webFetchStatus"
        Layout.fillWidth: true
        visible: composer.sources.uploadStatus !== ""
        spacing: TravikSpacing.sm
        Text {
            objectName: "webFetchStatusText"
            Layout.fillWidth: true
            text: composer.sources.uploadStatus
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        ScaleButton {
            objectName: "webFetchCancel"
            text: "Cancel"
            contentItem: Text { text: "Cancel"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.textSecondary }
            onClicked: composer.sources.cancelWebFetch()
        }
    }
    WebFetchStatusLine {
        Layout.fillWidth: true
        visible: composer.sources.uploadStatus !== ""
        startedAt: composer.sources.uploadStatus !== "" ? composer.sources.uploadStartedAt : null
    }
}
