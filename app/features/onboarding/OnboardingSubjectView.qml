// What the learner studies: twelve curated subjects with starter decks, or
// "Other" in their own words. Every choice goes into the view model at once.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

OnboardingStepFrame {
    id: step

    required property OnboardingViewModel viewModel
    required property var subjects  // [{ id, name, symbol }]
    signal setupLater()

    property string otherText: ""
    readonly property bool isOtherSelected: viewModel.subjectKind === "other"
    readonly property bool canContinue: viewModel.subjectKind === "curated"
                                        || (isOtherSelected && viewModel.subjectValue.trim() !== "")
    // A short window (800x600) has the tiles in two rows with the heading's
    // symbol left out, so "Other" shows above the footer.
    readonly property bool isShort: height < 700
    readonly property real spacingOfGrid: TravikLayout.layoutTier === "compact" || isShort ? 16 : 24
    readonly property real narrowestTile: isShort ? 88 : 100

    objectName: "subjectStep"
    // "onboarding_started", once for each showing of the step.
    Component.onCompleted: viewModel.subjectStepShown()

    // The field for one's own subject and its note stay in view.
    keptInView: isOtherSelected ? customSubject : null
    onIsOtherSelectedChanged: if (isOtherSelected) Qt.callLater(function() { if (otherField) otherField.forceActiveFocus() })
    property Item otherField: null

    OnboardingProgressBar {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: TravikSpacing.xl
        totalSteps: 3
        currentIndex: 0
    }

    StepHeading {
        topPadding: TravikSpacing.lg
        compact: step.isShort
        symbol: "books.vertical.fill"
        title: "What are you studying?"
        subtitle: "We'll set up a starter deck so you can begin in under a minute."
    }

    Item {
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xl
        Layout.rightMargin: TravikSpacing.xl
        implicitHeight: grid.implicitHeight
        Layout.preferredHeight: grid.implicitHeight
        Flow {
            id: grid
            readonly property int columns: Math.max(1, Math.floor((parent.width + step.spacingOfGrid) / (step.narrowestTile + step.spacingOfGrid)))
            readonly property real tileWidth: Math.floor(Math.min(140, (parent.width - (columns - 1) * step.spacingOfGrid) / columns))
            anchors.horizontalCenter: parent.horizontalCenter
            width: columns * tileWidth + (columns - 1) * spacing + 1
            spacing: step.spacingOfGrid
            Repeater {
                model: step.subjects
                delegate: SubjectTile {
                    required property var modelData
                    objectName: "subjectTile_" + modelData.id
                    width: grid.tileWidth
                    symbol: modelData.symbol
                    text: modelData.name
                    isSelected: step.viewModel.subjectKind === "curated" && step.viewModel.subjectValue === modelData.id
                    onClicked: step.viewModel.chooseCurated(modelData.id)
                }
            }
            SubjectTile {
                objectName: "subjectTile_other"
                width: grid.tileWidth
                symbol: "square.and.pencil"
                text: "Other"
                isSelected: step.isOtherSelected
                onClicked: step.viewModel.chooseOther(step.otherText)
            }
        }
    }

    ColumnLayout {
        id: customSubject
        visible: step.isOtherSelected
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xl
        Layout.rightMargin: TravikSpacing.xl
        spacing: TravikSpacing.sm
        TravikTextField {
            id: field
            objectName: "customSubjectField"
            Layout.fillWidth: true
            text: step.otherText
            placeholderText: "Tell us your subject\u2026"
            Accessible.name: "Custom subject"
            Accessible.description: "Tell us what you'd like to learn"
            Component.onCompleted: step.otherField = field
            onTextEdited: {
                step.otherText = text
                step.viewModel.chooseOther(text)
            }
            onAccepted: step.viewModel.chooseOther(step.otherText)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xs
            OnboardingSymbol {
                Layout.alignment: Qt.AlignTop
                name: "info.circle"
                size: 12
                color: TravikColor.textTertiary
            }
            Text {
                Layout.fillWidth: true
                text: "We don't have a curated deck for custom subjects yet. You'll start with a blank deck \u2014 import your own cards or create them from scratch."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
        }
    }

    footer: [
        OnboardingButton {
            objectName: "subjectContinueButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Continue"
            variant: "primary"
            enabled: step.canContinue
            Accessible.description: "Advance to the goal question"
            onClicked: step.viewModel.continueToGoal()
        },
        PlainFooterButton {
            objectName: "subjectSkipSetupButton"
            text: "Skip setup"
            Accessible.description: "Skip the starter-deck setup and open the app"
            onClicked: step.setupLater()
        }
    ]
}
