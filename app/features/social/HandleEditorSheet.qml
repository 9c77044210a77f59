import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Social

// Sets or changes the user's handle. Save sends the trimmed text when it
// has at least three characters; the backend checks the rest (format,
// taken, once every 30 days) and its answer shows in the banner. After a
// change the sheet closes by itself a moment later.
FocusScope {
    id: sheet
    required property FriendGraphViewModel graph
    property string initialHandle: ""
    property bool submitBusy: false
    property bool succeeded: false
    readonly property bool canSave: field.text.length >= 3 && !submitBusy
    signal closeRequested()

    objectName: "handleEditorSheet"
    implicitWidth: 480
    implicitHeight: 460
    focus: true
    Keys.onEscapePressed: close()

    function close() {
        graph.clearBanner()
        closeRequested()
    }
    // True when a change was sent.
    function submit() {
        const wanted = field.text.trim()
        if (wanted.length < 3 || submitBusy) return false
        submitBusy = true
        succeeded = false
        graph.changeHandle(wanted)
        return true
    }

    Connections {
        target: sheet.graph
        function onHandleChangeFinished(ok) {
            if (!sheet.submitBusy) return
            sheet.submitBusy = false
            sheet.succeeded = ok
            if (ok) closeLater.start()
        }
    }
    Timer { id: closeLater; interval: 800; onTriggered: sheet.close() }

    SheetHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Your handle"
        onCloseClicked: sheet.close()
    }

    Column {
        anchors.top: header.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 400)
        spacing: 20

        Column {
            width: parent.width
            spacing: TravikSpacing.sm
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "at"
                size: 34
                color: TravikColor.accent
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Change your handle"
                textFormat: Text.PlainText
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "3\u201324 letters, numbers, or underscores. You can change this once every 30 days."
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
        }

        Rectangle {
            width: parent.width
            height: 50
            radius: TravikRadius.lg
            color: TravikColor.surfaceFill
            border.color: TravikColor.surfaceFillStrong
            border.width: 1
            Text {
                id: at
                anchors.left: parent.left
                anchors.leftMargin: TravikSpacing.lg
                anchors.verticalCenter: parent.verticalCenter
                text: "@"
                textFormat: Text.PlainText
                font: TravikFont.body
                color: TravikColor.textTertiary
            }
            TextField {
                id: field
                objectName: "handleField"
                anchors {
                    left: at.right
                    leftMargin: TravikSpacing.xs
                    right: parent.right
                    rightMargin: TravikSpacing.lg
                    verticalCenter: parent.verticalCenter
                }
                focus: true
                text: sheet.initialHandle
                placeholderText: "handle"
                placeholderTextColor: TravikColor.textMuted
                maximumLength: 64
                font: TravikFont.body
                color: TravikColor.textPrimary
                background: null
                Accessible.name: "Handle"
            }
        }

        Banner {
            objectName: "handleBanner"
            width: parent.width
            text: sheet.graph.bannerMessage
            success: sheet.succeeded
            onDismissed: sheet.graph.clearBanner()
        }

        PrimaryCtaButton {
            id: save
            objectName: "saveHandle"
            width: parent.width
            height: 50
            enabled: sheet.canSave
            text: "Save handle"
            onClicked: sheet.submit()
            background: Rectangle {
                radius: TravikRadius.md
                color: TravikColor.accent
                opacity: field.text.length < 3 ? 0.4 : 1
            }
            contentItem: Item {
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: sheet.submitBusy
                    running: visible
                    width: 24
                    height: 24
                }
                Text {
                    anchors.centerIn: parent
                    visible: !sheet.submitBusy
                    text: "Save handle"
                    textFormat: Text.PlainText
                    font: TravikFont.bodySemibold
                    color: "black"
                }
            }
        }
    }
}
