import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Tutor

// The "AI usage" group's content: this month's tokens, estimated cost and
// cache hits of this installation.
Column {
    id: root

    required property AiUsageViewModel viewModel
    objectName: "aiUsageSection"
    // Each time it comes on screen (its group opened again, the settings
    // shown again), the figures are read anew.
    Component.onCompleted: if (visible) viewModel.loadUsage()
    onVisibleChanged: if (visible) viewModel.loadUsage()

    component Divider: Rectangle {
        x: 16
        width: root.width - 32
        height: 1
        color: TravikColor.surfaceStroke
    }
    component FigureRow: GlassSettingsRow {
        property string title
        property string value
        property bool loading: false
        width: root.width
        RowLayout {
            width: parent.width
            Text { text: title; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.textPrimary }
            Item { Layout.fillWidth: true }
            BusyIndicator { visible: loading; running: visible; implicitWidth: 14; implicitHeight: 14 }
            Text {
                visible: !loading
                text: value
                textFormat: Text.PlainText
                font: root.viewModel.hasSummary ? TravikFont.footnote : TravikFont.body
                color: TravikColor.textSecondary
            }
        }
    }

    FigureRow {
        objectName: "usageTokens"
        title: "This month"
        value: root.viewModel.tokensText
        loading: !root.viewModel.hasSummary && root.viewModel.isLoading
    }
    Divider {}
    FigureRow { objectName: "usageCost"; title: "Estimated cost"; value: root.viewModel.costText }
    Divider {}
    FigureRow { objectName: "usageCache"; title: "Cache hits"; value: root.viewModel.cacheText }
    Divider { visible: root.viewModel.loadError !== "" }
    SettingsErrorRow {
        objectName: "usageError"
        visible: root.viewModel.loadError !== ""
        width: root.width
        message: root.viewModel.loadError
    }
}
