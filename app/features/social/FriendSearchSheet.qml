import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.Social

// "Find Friends": search people by handle and send them requests. Every
// opening starts with an empty field, no results and no banner, and it never
// sends anything by itself.
FocusScope {
    id: sheet
    required property AppServices services
    property var sentIds: ({})
    readonly property FriendSearchViewModel vm: searchModel
    signal closeRequested()

    objectName: "friendSearchSheet"
    implicitWidth: 520
    implicitHeight: 560
    focus: true
    Keys.onEscapePressed: closeRequested()

    FriendSearchViewModel {
        id: searchModel
        services: sheet.services
    }

    SheetHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Find Friends"
        onCloseClicked: sheet.closeRequested()
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: TravikSpacing.xl }
        spacing: TravikSpacing.lg

        TravikTextField {
            id: field
            objectName: "friendSearchField"
            width: parent.width
            focus: true
            placeholderText: "Search by handle"
            Accessible.name: "Search by handle"
            text: searchModel.query
            maximumLength: 64
            onTextEdited: searchModel.query = text
        }

        Banner {
            width: parent.width
            text: searchModel.banner
            success: searchModel.bannerIsSuccess
            onDismissed: searchModel.banner = ""
        }

        IndeterminateBar {
            visible: searchModel.isSearching
            width: parent.width
        }

        Column {
            width: parent.width
            spacing: TravikSpacing.sm
            visible: !searchModel.isSearching && searchModel.results.length > 0
            Repeater {
                model: searchModel.results
                GlassPanel {
                    id: hit
                    required property var modelData
                    readonly property bool sent: sheet.sentIds[modelData.id] === true
                    tier: "light"
                    width: parent.width
                    height: 60
                    Accessible.name: "@" + modelData.handle + (sent ? ", request sent" : "")
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: TravikSpacing.lg
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: TravikSpacing.xxs
                        Text {
                            text: "@" + hit.modelData.handle
                            textFormat: Text.PlainText
                            font: TravikFont.bodySemibold
                            color: TravikColor.textPrimary
                        }
                        Text {
                            visible: !!hit.modelData.displayName
                            text: hit.modelData.displayName || ""
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: TravikColor.textSecondary
                        }
                    }
                    PrimaryCtaButton {
                        objectName: "addFriend_" + hit.modelData.handle
                        anchors.right: parent.right
                        anchors.rightMargin: TravikSpacing.lg
                        anchors.verticalCenter: parent.verticalCenter
                        hapticStyle: "light"
                        enabled: !hit.sent && !searchModel.isSearching
                        Accessible.description: hit.sent ? "" : "Add as friend"
                        padding: TravikSpacing.sm
                        background: Rectangle { radius: 10; color: TravikColor.accent; opacity: hit.sent ? 0.5 : 1 }
                        contentItem: Text {
                            text: hit.sent ? "Sent \u2713" : "Add"
                            textFormat: Text.PlainText
                            font: TravikFont.label14Bold
                            color: TravikColor.black
                        }
                        onClicked: {
                            const ids = Object.assign({}, sheet.sentIds)
                            ids[hit.modelData.id] = true
                            sheet.sentIds = ids
                            searchModel.sendRequest(hit.modelData.id)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "searchPrompt"
            width: parent.width
            visible: !searchModel.isSearching && searchModel.results.length === 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: searchModel.query.length < 2 ? "Type at least 2 characters to search"
                : "No one matches \"" + searchModel.query + "\"\nDouble-check the handle spelling."
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    }
}
