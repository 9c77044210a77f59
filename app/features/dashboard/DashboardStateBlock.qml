// Where the decks would be: the loading bar while the dashboard loads, or
// the failure with its retry; nothing once the decks are there.
//
//   view  the DashboardView
import QtQuick
import Travik.UI

Item {
    id: block

    required property Item view

    implicitHeight: view.state_ === "loading" ? 64 : view.state_ === "error" ? errorColumn.implicitHeight + 32
                  : 0
    IndeterminateBar {
        objectName: "dashboardLoading"
        visible: block.view.state_ === "loading"
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: TravikSpacing.xxl }
    }
    Column {
        id: errorColumn
        objectName: "dashboardError"
        visible: block.view.state_ === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 440)
        spacing: TravikSpacing.lg
        SymbolIcon {
            objectName: "dashboardErrorSymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            name: "exclamationmark.triangle.fill"
            size: 48
            color: TravikColor.warning
        }
        Text {
            objectName: "dashboardErrorTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Something went wrong"
            textFormat: Text.PlainText
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "dashboardErrorText"
            x: 32
            width: parent.width - 64
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: block.view.viewModel.error
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        LiquidButton {
            objectName: "dashboardRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Try Again"
            onClicked: block.view.viewModel.load(true)
        }
    }
}
