// The week's retention forecast of the scope: a sentence and the chart of
// the mean predicted recall per day. The first showing loads it; later
// loads come from the model (a scope change). An older forecast stays on
// screen while a reload runs or after one failed.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Insights

StatsCard {
    id: card

    required property InsightsViewModel viewModel
    readonly property string forecastState: viewModel.forecastState

    objectName: "forecastCard"
    title: "Retention Forecast"
    Accessible.role: Accessible.Grouping
    Accessible.name: title + ". " + (forecastState === "forecast" ? viewModel.forecastSummary : "")

    Component.onCompleted: viewModel.appearForecast()

    Item {
        visible: card.forecastState === "loading"
        width: parent.width
        height: visible ? 100 : 0
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
            palette.dark: TravikColor.accent
        }
    }
    Text {
        objectName: "forecastMessage"
        visible: card.forecastState === "failed" || card.forecastState === "none"
        width: parent.width
        text: card.forecastState === "failed" ? card.viewModel.forecastError
                                               : "Not enough review history yet to forecast retention."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
    Text {
        objectName: "forecastSummary"
        visible: card.forecastState === "forecast"
        width: parent.width
        text: card.viewModel.forecastSummary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        font: TravikFont.body
        color: TravikColor.textSecondary
    }
    TravikLineChart {
        objectName: "forecastChart"
        visible: card.forecastState === "forecast"
        width: parent.width
        height: visible ? 120 : 0
        points: card.viewModel.forecastPoints
        yMin: 0
        yMax: 100
        fillArea: true
        lineColor: TravikColor.violet
        animateChanges: true
    }
}
