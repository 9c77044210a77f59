// The home screen's deck list: one row per visible deck of the tree,
// indented by depth, with a chevron on folders, and its due and new counts.
// Exactly one of loading, error, decks and the empty state shows, in that
// order of precedence. Deck names and error texts are outside text and
// shown as plain text.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Dashboard

Item {
    id: view

    required property DashboardViewModel viewModel
    readonly property string title: "Dashboard"
    readonly property string state_: viewModel.isLoading ? "loading"
                                   : viewModel.error !== "" ? "error"
                                   : viewModel.deckCount > 0 ? "content" : "empty"

    objectName: "dashboardView"

    IndeterminateBar {
        objectName: "dashboardLoading"
        visible: view.state_ === "loading"
        anchors { left: parent.left; right: parent.right; top: parent.top }
    }

    Column {
        objectName: "dashboardError"
        visible: view.state_ === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        spacing: 12
        Text {
            objectName: "dashboardErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: view.viewModel.error
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.destructive
        }
        Button {
            objectName: "dashboardRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Try Again"
            onClicked: view.viewModel.load(true)
        }
    }

    EmptyStateView {
        objectName: "dashboardEmpty"
        visible: view.state_ === "empty"
        anchors.fill: parent
        icon: "rectangle.stack"
        title: "Your dashboard will populate after your first review"
        bodyText: "Pick a starter deck or bring your Anki collection \u2014 you'll be reviewing in under a minute."
    }

    ListView {
        id: deckList
        objectName: "deckList"
        visible: view.state_ === "content"
        anchors.fill: parent
        anchors.margins: 16
        clip: true
        model: view.viewModel.deckRows
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "deckRow_" + modelData.id
            width: ListView.view.width
            height: 44
            onClicked: if (modelData.hasChildren) view.viewModel.toggleCollapsed(modelData.id)
            background: Rectangle { color: row.index % 2 === 1 ? TravikColor.white2 : "transparent" }
            contentItem: Row {
                spacing: 8
                leftPadding: row.modelData.depth * 20
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData.collapsed ? "chevron.right" : "chevron.down"
                    size: 10
                    color: TravikColor.textMuted
                    opacity: row.modelData.hasChildren ? 1 : 0
                }
                Text {
                    objectName: "deckName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(row.width - 220 - row.modelData.depth * 20, 40)
                    elide: Text.ElideRight
                    text: row.modelData.displayName
                    textFormat: Text.PlainText
                    font: TravikFont.label15Semibold
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "deckDue"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.dueCount > 0 ? view.viewModel.compactCount(row.modelData.dueCount) : ""
                    font: TravikFont.rounded14Bold
                    color: TravikColor.violet
                }
                Text {
                    objectName: "deckNew"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 60
                    horizontalAlignment: Text.AlignRight
                    text: row.modelData.newCount > 0 ? view.viewModel.compactCount(row.modelData.newCount) : ""
                    font: TravikFont.rounded14Bold
                    color: TravikColor.indigoLight
                }
            }
        }
    }
}
