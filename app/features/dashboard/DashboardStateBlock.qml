// Where the decks would be: the loading bar while the dashboard loads, or
// the failure with its retry; nothing once the decks are there.
//
//   viewModel  the screen's DashboardViewModel (its error, its load)
//   phase      "loading", "error", "content" or "empty"
import QtQuick
import Travik.UI
import Travik.Features.Dashboard

Item {
    id: block

    required property DashboardViewModel viewModel
    required property string phase

    implicitHeight: phase === "loading" ? 64 : phase === "error" ? errorColumn.implicitHeight + 32 : 0
    IndeterminateBar {
        objectName: "dashboardLoading"
        visible: block.phase === "loading"
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: TravikSpacing.xxl }
    }
    Column {
        id: errorColumn
        objectName: "dashboardError"
        visible: block.phase === "error"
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
            text: block.viewModel.error
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        LiquidButton {
            objectName: "dashboardRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Try Again"
            onClicked: block.viewModel.load(true)
        }
    }
}
