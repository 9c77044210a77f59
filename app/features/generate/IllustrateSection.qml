// The staging area's offer to find a free picture for every selected draft
// that has none, and, while that runs, its progress with a Stop button;
// below it, how the last pass failed and why, until dismissed.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

Item {
    id: section
    required property PicturesViewModel viewModel
    readonly property var progress: viewModel.illustrateProgress
    readonly property bool running: viewModel.isIllustrating
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    readonly property real panelHeight: running ? runningPanel.implicitHeight : idlePanel.implicitHeight
    readonly property string failure: viewModel.illustrateFailure

    objectName: "illustrateSection"
    implicitHeight: panelHeight + (failure !== "" ? 8 + failurePanel.implicitHeight : 0)

    GlassPanel {
        id: idlePanel
        anchors.left: parent.left
        anchors.right: parent.right
        visible: opacity > 0
        opacity: section.running ? 0 : 1
        Behavior on opacity { enabled: !section.reduceMotion; NumberAnimation { duration: TravikMotion.duration("quickFade") } }
        tier: "light"
        implicitHeight: idleButton.implicitHeight

        KeyboardButton {
            id: idleButton
            objectName: "illustrateButton"
            anchors.left: parent.left
            anchors.right: parent.right
            enabled: section.viewModel.cardsLackingImage > 0 && !section.running
            opacity: enabled ? 1 : 0.5
            Accessible.name: "Illustrate from the web"
            Accessible.description: "Adds a freely licensed image to each selected card that lacks one"
            onClicked: section.viewModel.illustrateSelectedCards()
            background: null
            contentItem: RowLayout {
                spacing: TravikSpacing.sm
                TrBrainIconChip { systemName: "photo.stack"; tint: TravikColor.infoBlue }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.xxs
                    Text {
                        Layout.fillWidth: true
                        text: "Illustrate from the web"
                        textFormat: Text.PlainText
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        objectName: "illustrateDescription"
                        Layout.fillWidth: true
                        text: section.viewModel.illustrateDescription
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textTertiary
                    }
                }
                SymbolIcon { name: "chevron.right"; size: 12; color: TravikColor.textTertiary }
            }
            leftPadding: TravikSpacing.lg
            rightPadding: TravikSpacing.lg
            topPadding: TravikSpacing.md
            bottomPadding: TravikSpacing.md
        }
    }

    GlassPanel {
        id: runningPanel
        objectName: "illustrateProgressPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        visible: opacity > 0
        opacity: section.running ? 1 : 0
        Behavior on opacity { enabled: !section.reduceMotion; NumberAnimation { duration: TravikMotion.duration("quickFade") } }
        tier: "light"
        implicitHeight: runningColumn.implicitHeight + 24

        ColumnLayout {
            id: runningColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: TravikSpacing.md
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            spacing: TravikSpacing.xs
            RowLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                ProgressBar {
                    id: bar
                    Layout.fillWidth: true
                    from: 0
                    to: Math.max(section.progress.total || 0, 1)
                    value: section.progress.done || 0
                    Behavior on value { enabled: !section.reduceMotion; NumberAnimation { duration: TravikMotion.duration("quickFade") } }
                    background: Rectangle { implicitHeight: 4; radius: 2; color: TravikColor.surfaceFill }
                    contentItem: Item {
                        implicitHeight: 4
                        Rectangle {
                            width: bar.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: TravikColor.accent
                        }
                    }
                }
                Text {
                    objectName: "illustratePosition"
                    text: section.progress.position || ""
                    textFormat: Text.PlainText
                    font: TravikFont.caption2Digits
                    color: TravikColor.textSecondary
                }
                ScaleButton {
                    objectName: "illustrateStopButton"
                    text: "Stop"
                    contentItem: Text { text: "Stop"; textFormat: Text.PlainText; font: TravikFont.captionBold; color: TravikColor.textSecondary }
                    onClicked: section.viewModel.stopIllustrating()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                Text {
                    objectName: "illustrateCurrent"
                    Layout.fillWidth: true
                    text: section.progress.currentLine || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
                Text {
                    objectName: "illustrateCounts"
                    visible: text !== ""
                    text: section.progress.countsLine || ""
                    textFormat: Text.PlainText
                    font: TravikFont.caption2Digits
                    color: TravikColor.textTertiary
                }
            }
            WebFetchStatusLine {
                Layout.fillWidth: true
                showElapsedAfter: 8
                startedAt: section.running ? section.progress.startedAt : null
            }
        }
    }
    Rectangle {
        id: failurePanel
        objectName: "illustrateFailure"
        anchors.left: parent.left
        anchors.right: parent.right
        y: section.panelHeight + 8
        visible: section.failure !== ""
        implicitHeight: failureRow.implicitHeight + 16
        radius: 10
        color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.15)
        border.width: 1
        border.color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.2)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: section.failure
        RowLayout {
            id: failureRow
            anchors.fill: parent
            anchors.margins: TravikSpacing.sm
            spacing: TravikSpacing.sm
            SymbolIcon { Layout.alignment: Qt.AlignTop; name: "exclamationmark.triangle.fill"; size: 14; color: TravikColor.danger }
            Text {
                objectName: "illustrateFailureText"
                Layout.fillWidth: true
                text: section.failure
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textPrimary
            }
            ToolbarIconButton {
                objectName: "illustrateFailureDismiss"
                Layout.alignment: Qt.AlignTop
                systemImage: "xmark.circle.fill"
                iconColor: TravikColor.textTertiary
                Accessible.name: "Dismiss"
                onClicked: section.viewModel.dismissIllustrateFailure()
            }
        }
    }
}
