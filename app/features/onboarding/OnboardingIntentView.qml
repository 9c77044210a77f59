// The goal, asked by subject: a test date with a pacing estimate, a target
// level for a language, or the learner's own words. Each answer goes into
// the view model at once; the buttons start the starter-deck install.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

OnboardingStepFrame {
    id: step

    required property OnboardingViewModel viewModel
    signal setupLater()

    readonly property var question: viewModel.goalQuestion
    readonly property var proficiencies: ["Conversational", "Intermediate (B1/B2)", "Fluency"]
    property string proficiency: "Intermediate (B1/B2)"
    property string freeText: ""
    property bool isSubmitting: false
    readonly property int freeTextLength: OnboardingTexts.graphemeCount(freeText)
    // A test date counts as chosen once the learner picks a day (or the view
    // model already held one): the day shown at first is only a suggestion.
    property bool hasPickedDate: false
    readonly property int pace: viewModel.intentType === "test_date" ? viewModel.cardsPerDay(50) : -1
    readonly property bool canSubmit: question.kind === "testDate" ? hasPickedDate
                                      : question.kind === "proficiency" ? true
                                      : freeText.trim() !== ""

    objectName: "intentStep"
    // A short window (800x600) leaves the symbol out, for the answer's room.
    readonly property bool isShort: height < 700
    // The three levels side by side only when each button holds its whole
    // label with a selected button's padding; else one above the other.
    readonly property real levelsAcross: levelLabels.implicitWidth + step.proficiencies.length * 80 + 16
    readonly property bool levelsSideBySide: step.width - 48 >= levelsAcross

    function submit(skipping) {
        if (isSubmitting) return
        isSubmitting = true
        if (skipping) viewModel.setIntent("skipped", "")
        viewModel.startDownload()
        isSubmitting = false
    }
    function selectProficiency(level) {
        if (proficiency !== level) TravikHaptics.perform("alignment")
        proficiency = level
        viewModel.setIntent("proficiency", level)
    }

    OnboardingProgressBar {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: TravikSpacing.xl
        totalSteps: 3
        currentIndex: 1
    }

    OnboardingSymbol {
        visible: !step.isShort
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: TravikSpacing.lg
        name: step.question.symbol
        size: 56
        color: TravikColor.accent60
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xxl
        Layout.rightMargin: TravikSpacing.xxl
        spacing: TravikSpacing.sm
        GlassPanel {
            objectName: "subjectChip"
            visible: step.viewModel.subjectLabel !== ""
            tier: "light"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: step.width - 64
            implicitWidth: chipRow.implicitWidth + 16
            implicitHeight: chipRow.implicitHeight + 8
            Accessible.role: Accessible.StaticText
            Accessible.name: chipText.text
            RowLayout {
                id: chipRow
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 16)
                spacing: TravikSpacing.xs
                OnboardingSymbol { name: "tag.fill"; size: 10; color: TravikColor.textSecondary }
                Text {
                    id: chipText
                    Layout.fillWidth: true
                    text: "Because you chose " + step.viewModel.subjectLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: TravikFont.footnote.family
                    font.pixelSize: TravikFont.footnote.pixelSize
                    font.weight: Font.DemiBold
                    color: TravikColor.textSecondary
                }
            }
        }
        Text {
            objectName: "stepTitle"
            Layout.fillWidth: true
            text: step.question.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(480, step.width - 64)
            text: "We'll pace your reviews to match."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
    }

    // A test date: the day shown as chosen is the day submitted.
    ColumnLayout {
        visible: step.question.kind === "testDate"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(480, step.width - 48)
        Layout.fillWidth: false
        spacing: TravikSpacing.lg
        GlassPanel {
            tier: "medium"
            Layout.fillWidth: true
            implicitHeight: calendar.implicitHeight + 48
            GoalCalendar {
                id: calendar
                anchors { fill: parent; margins: TravikSpacing.xl }
                onPicked: function(day) {
                    step.hasPickedDate = true
                    step.viewModel.setTestDate(day.getFullYear(), day.getMonth() + 1, day.getDate())
                }
            }
        }
        GlassPanel {
            objectName: "dateHintRow"
            visible: !step.hasPickedDate
            tier: "light"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: hintRow.implicitWidth + 32
            implicitHeight: hintRow.implicitHeight + 16
            Accessible.role: Accessible.StaticText
            Accessible.name: hintText.text
            RowLayout {
                id: hintRow
                anchors.centerIn: parent
                spacing: TravikSpacing.xs
                OnboardingSymbol { name: "calendar.badge.exclamationmark"; size: 12; color: TravikColor.textSecondary }
                Text {
                    id: hintText
                    text: "Pick a test date to continue."
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
        }
        GlassPanel {
            objectName: "pacingRow"
            visible: step.hasPickedDate && step.pace > 0
            tier: "light"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: paceRow.implicitWidth + 32
            implicitHeight: paceRow.implicitHeight + 16
            Accessible.role: Accessible.StaticText
            Accessible.name: "Pacing estimate: " + step.pace + " cards per day until your test"
            RowLayout {
                id: paceRow
                anchors.centerIn: parent
                spacing: TravikSpacing.xs
                OnboardingSymbol { name: "calendar.badge.clock"; size: 12; color: TravikColor.textSecondary }
                Text {
                    objectName: "pacingText"
                    text: "\u2248 " + step.pace + " cards/day until your test"
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
        }
        Component.onCompleted: {
            if (step.question.kind !== "testDate") return
            // A held test date is shown as the chosen day; otherwise the day
            // 30 days ahead is suggested and the goal is not answered yet.
            const held = step.viewModel.intentType === "test_date" ? OnboardingTexts.testDateDay(step.viewModel.intentValue) : ({})
            let day = new Date(TravikClock.today)
            if (held.year !== undefined) {
                day = new Date(held.year, held.month - 1, held.day)
                step.hasPickedDate = true
            } else {
                day.setDate(day.getDate() + 30)
                step.viewModel.setIntent("skipped", "")
            }
            calendar.selectedDate = day
            calendar.shownMonth = day.getMonth()
            calendar.shownYear = day.getFullYear()
        }
    }

    // A target level; one left untouched answers "Intermediate (B1/B2)".
    GridLayout {
        id: levels
        visible: step.question.kind === "proficiency"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: step.levelsSideBySide ? Math.max(480, step.levelsAcross) : Math.min(480, step.width - 48)
        Layout.fillWidth: false
        columns: step.levelsSideBySide ? 3 : 1
        columnSpacing: TravikSpacing.sm
        rowSpacing: TravikSpacing.sm
        Repeater {
            model: step.proficiencies
            delegate: OnboardingButton {
                required property string modelData
                objectName: "proficiency_" + modelData.split(" ")[0]
                Layout.fillWidth: true
                // Widths in proportion to the labels, so the longest fits.
                Layout.preferredWidth: contentItem.implicitWidth + 80
                text: modelData
                variant: step.proficiency === modelData ? "primary" : "outline"
                Accessible.checkable: true
                Accessible.checked: step.proficiency === modelData
                onClicked: step.selectProficiency(modelData)
            }
        }
        Component.onCompleted: if (step.question.kind === "proficiency") step.viewModel.setIntent("proficiency", step.proficiency)
    }
    // The labels' widths as the buttons set them, side by side.
    Row {
        id: levelLabels
        visible: false
        Layout.preferredHeight: 0
        Repeater {
            model: step.proficiencies
            Text {
                required property string modelData
                text: modelData
                font.family: TravikFont.label14.family
                font.pixelSize: TravikFont.label14.pixelSize
                font.weight: Font.DemiBold
            }
        }
    }

    // The learner's own words, at most 280 characters.
    ColumnLayout {
        visible: step.question.kind === "freeText"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Math.min(480, step.width - 48)
        Layout.fillWidth: false
        spacing: TravikSpacing.xs
        GlassPanel {
            tier: "light"
            Layout.fillWidth: true
            implicitHeight: Math.max(120, Math.min(240, goalEditor.implicitHeight)) + 32
            TextArea {
                id: goalEditor
                objectName: "goalTextArea"
                anchors { fill: parent; margins: TravikSpacing.lg }
                text: step.freeText
                placeholderText: "e.g. Read a novel in Japanese by year-end"
                placeholderTextColor: TravikColor.textMuted
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font: TravikFont.body
                color: TravikColor.textPrimary
                background: null
                Accessible.name: "Goal description"
                onTextChanged: {
                    const cut = OnboardingTexts.graphemePrefix(text, 280)
                    if (cut !== text) {
                        text = cut
                        cursorPosition = text.length
                        return
                    }
                    if (step.freeText === text) return
                    step.freeText = text
                    step.viewModel.setIntent("free_text", text)
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: TravikSpacing.xs
            Text {
                visible: step.freeTextLength >= 280
                text: "Maximum reached"
                textFormat: Text.PlainText
                font.family: TravikFont.footnote.family
                font.pixelSize: TravikFont.footnote.pixelSize
                font.weight: Font.DemiBold
                color: TravikColor.danger
            }
            Text {
                objectName: "goalCounter"
                readonly property string level: OnboardingTexts.counterLevel(step.freeTextLength)
                text: step.freeTextLength + " / 280"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: level === "danger" ? TravikColor.danger : level === "warning" ? TravikColor.warning : TravikColor.textMuted
                Accessible.ignored: true
            }
        }
    }

    footer: [
        OnboardingButton {
            objectName: "getStarterDeckButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Get my starter deck"
            variant: "primary"
            enabled: step.canSubmit && !step.isSubmitting
            Accessible.description: "Download the starter deck"
            onClicked: step.submit(false)
        },
        OnboardingButton {
            objectName: "skipGoalButton"
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.xl
            text: "Skip this question"
            variant: "outline"
            enabled: !step.isSubmitting
            Accessible.description: "Skip the goal question and start the deck download"
            onClicked: step.submit(true)
        },
        PlainFooterButton {
            objectName: "intentSkipSetupButton"
            text: "Skip setup"
            Accessible.description: "Skip the starter-deck setup and open the app"
            onClicked: step.setupLater()
        }
    ]
}
