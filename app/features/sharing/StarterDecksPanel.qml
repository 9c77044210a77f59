// The starter-deck panel (route "starterDecks"): one tile per curated
// subject; a click installs that subject's deck from Travik's server, with
// the download's progress, then what happened. Without a configured server
// it says so and offers nothing to install. A finished install announces
// "travik.deckImported".
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell
import Travik.Features.Sharing

FocusScope {
    id: panel

    required property AppServices services
    property var navigation: null
    property string title: "Starter Decks"
    readonly property alias service: starter
    readonly property bool busy: starter.phase === StarterDeckService.FetchingManifest
                                 || starter.phase === StarterDeckService.Downloading
                                 || starter.phase === StarterDeckService.Importing
    signal closeRequested()

    objectName: "starterDecksPanel"
    implicitWidth: 640
    implicitHeight: column.implicitHeight + 48

    StarterDeckService {
        id: starter
        services: panel.services
        onInstalled: function(subject, cards) {
            if (panel.services && panel.services.events) panel.services.events.post("travik.deckImported")
        }
    }

    function phaseText(phase, progress) {
        if (phase === StarterDeckService.FetchingManifest)
            return "Finding the " + subjectName(starter.subject) + " deck..."
        if (phase === StarterDeckService.Downloading) return "Downloading " + Math.round(progress * 100) + "%"
        return "Adding the cards to your library..."
    }
    function subjectName(id) {
        for (const s of starter.subjects) if (s.id === id) return s.name
        return id
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TravikSpacing.xl
        spacing: TravikSpacing.lg

        Text {
            text: "Starter Decks"
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "starterUnavailable"
            visible: !starter.available
            Layout.fillWidth: true
            text: "Starter decks come from Travik's server, which isn't set up on this computer. "
                  + "You can still import your own decks."
            wrapMode: Text.Wrap
            font: TravikFont.body
            color: TravikColor.textSecondary
        }

        GridLayout {
            visible: starter.available
            Layout.fillWidth: true
            columns: 4
            rowSpacing: 10
            columnSpacing: 10
            Repeater {
                model: starter.subjects
                delegate: AbstractButton {
                    required property var modelData
                    objectName: "starterSubject_" + modelData.id
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1  // equal columns
                    implicitHeight: 72
                    enabled: !panel.busy
                    opacity: enabled ? 1 : 0.5
                    Accessible.name: "Install the " + modelData.name + " starter deck"
                    onClicked: starter.install(modelData.id)
                    background: GlassPanel { tier: parent.hovered ? "heavy" : "light" }
                    contentItem: Column {
                        spacing: 6
                        topPadding: TravikSpacing.md
                        SymbolIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "graduationcap"
                            size: 20
                            color: TravikColor.accent
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.name
                            font: TravikFont.bodySemibold
                            color: TravikColor.textPrimary
                        }
                    }
                }
            }
        }

        ColumnLayout {
            objectName: "starterProgress"
            visible: panel.busy
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            Text {
                objectName: "starterPhaseText"
                text: panel.phaseText(starter.phase, starter.progress)
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            ProgressBar {
                objectName: "starterDownloadBar"
                Layout.fillWidth: true
                visible: starter.phase === StarterDeckService.Downloading
                from: 0
                to: 1
                value: starter.progress
            }
            IndeterminateBar {
                Layout.fillWidth: true
                visible: starter.phase !== StarterDeckService.Downloading
            }
        }

        Text {
            objectName: "starterOutcome"
            visible: text !== "" && !panel.busy
            Layout.fillWidth: true
            text: starter.phase === StarterDeckService.Success
                  ? "The " + panel.subjectName(starter.subject) + " starter deck is in your library."
                  : starter.failureText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.body
            color: starter.phase === StarterDeckService.Success ? TravikColor.success : TravikColor.danger
        }
        Item { Layout.fillHeight: true }
    }
}
