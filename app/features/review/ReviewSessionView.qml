// The review screen over one session: loading, the card with its header,
// progress and answer controls, the life-drain bar and effects, game over,
// the summary, an error panel or the empty state. Keys: space reveals, 1-4
// rate, "s" speaks; none of them acts while a sheet or dialog is open or a
// text field has the keyboard.
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtWebEngine
import Travik.UI
import Travik.Features.Review
import Travik.Features.Explanations

FocusScope {
    id: view

    required property ReviewSessionViewModel viewModel
    // The tab host (push, back, overlays); null in a test without one.
    property var navigation: null
    // The application's services, for the editor sheet; null in a test
    // without them.
    property var editorServices: null
    readonly property string title: qsTr("Review")
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    // The rating last committed (its pill and button highlight), "" for none.
    property string confirmedRating: ""
    property bool isCommitting: false
    // The card's position when its rating was committed.
    property int commitIndex: -1
    property real cardOpacity: 1

    readonly property bool modalOpen: navigation && navigation.overlays ? navigation.overlays.modal : false
    readonly property bool textInputFocused: {
        const item = Window.activeFocusItem
        return item !== null && item !== undefined && item.cursorPosition !== undefined
    }

    signal closed()

    objectName: "reviewSessionView"
    focus: true

    Component.onCompleted: viewModel.ratesThroughScreen = true

    Keys.onPressed: (event) => {
        const modifiers = Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier
        if (viewModel.handleKey(event.key === Qt.Key_Space, event.text, (event.modifiers & modifiers) !== 0,
                                view.modalOpen || view.textInputFocused))
            event.accepted = true
    }

    function commitRating(rating) {
        if (isCommitting || viewModel.isSubmitting || !viewModel.card.isAnswerShown) return
        isCommitting = true
        commitIndex = viewModel.card.currentIndex
        confirmedRating = rating
        pillClear.restart()
        ratingPill.announce(rating)
        if (reduceMotion) {
            viewModel.rate(rating)
            return
        }
        commitFade.start()
    }

    function requestClose() {
        if (viewModel.summary.reviewedCount > 0 && !viewModel.isSessionComplete && !viewModel.lifeDrain.isGameOver && navigation) {
            navigation.overlays.showDialog({
                title: ReviewTextCatalog.endSessionTitle(),
                message: ReviewTextCatalog.endSessionMessage(viewModel.summary.reviewedCount, viewModel.card.cardCount),
                actions: [
                    { title: ReviewTextCatalog.endSessionConfirm(), role: "destructive", action: () => view.finish() },
                    { title: ReviewTextCatalog.endSessionCancel(), role: "cancel", action: () => {} }
                ]
            })
            return
        }
        finish()
    }

    function finish() {
        viewModel.leave()
        closed()
        if (navigation) navigation.back()
    }

    function openEditor() {
        const card = viewModel.card.currentCard
        const services = editorServices
        if (!card.id || !navigation || !services) return
        const url = services.catalog.routeUrl("cardEditor")
        if (!url || url.toString() === "") {
            console.log("[ReviewVM] no card editor installed")
            return
        }
        const sheet = navigation.overlays.openSheet(Qt.createComponent(url), { services: services, cardId: card.id })
        if (sheet && sheet.saved) sheet.saved.connect((cardId) => view.viewModel.card.reloadCard(cardId || card.id))
    }

    // The explanation of the shown card, in a sheet over the session.
    function openExplanation() {
        const card = viewModel.card.currentCard
        if (!card.id || !navigation) return
        navigation.overlays.openSheet(explainComponent, { services: editorServices, cardId: card.id,
                                                          deckId: viewModel.deckId })
    }
    Component {
        id: explainComponent
        ExplainOverlay {}
    }

    Connections {
        target: view.viewModel
        function onRatingRequested(rating) { view.commitRating(rating) }
        function onRatingFailed() { view.endCommit(false) }
    }
    Connections {
        target: view.viewModel.card
        function onCardChanged() {
            if (view.isCommitting && view.viewModel.card.currentIndex !== view.commitIndex) view.endCommit(true)
        }
    }
    Connections {
        target: view.viewModel.lifeDrain
        function onGameOverChanged() { view.endCommit(false) }
    }

    // The rating's card transition is over: the next card fades in once its
    // question has rendered, or the card that stays (refused rating, game
    // over) is shown again at once.
    function endCommit(nextCard) {
        if (!isCommitting) return
        isCommitting = false
        commitFade.stop()
        if (nextCard && !reduceMotion) {
            revealPending = true
            // After every binding has taken the new card (its question is
            // pushed, or was already shown).
            Qt.callLater(view.revealCard)
        } else {
            cardOpacity = 1
        }
    }

    // The next card stays hidden until its page says it has painted the new
    // question (the old card's answer never shows through, and nothing
    // animates while the page works). An identical question was painted
    // already. However busy the machine, no time decides it.
    property bool revealPending: false
    function revealCard() {
        if (!revealPending || !cardView.questionPainted) return
        revealPending = false
        fadeIn.restart()
    }
    Connections {
        target: cardView
        function onQuestionPaintedChanged() { view.revealCard() }
    }

    SequentialAnimation {
        id: commitFade
        NumberAnimation { target: view; property: "cardOpacity"; to: 0; duration: TravikMotion.duration("reviewFade") }
        ScriptAction { script: view.viewModel.rate(view.confirmedRating) }
    }
    NumberAnimation { id: fadeIn; target: view; property: "cardOpacity"; from: 0; to: 1; duration: TravikMotion.duration("quickFade") }
    Timer { id: pillClear; interval: 420; onTriggered: view.confirmedRating = "" }

    WebEngineProfile {
        id: cardProfile
        offTheRecord: true
    }

    readonly property bool showsCard: !viewModel.isLoading && !viewModel.isSessionComplete
                                      && !(viewModel.lifeDrainMode && viewModel.lifeDrain.isGameOver)
                                      && viewModel.card.currentCard.id !== undefined

    // The screen fades and rises into place each time it is shown.
    PageEntrance {
        id: entrance
        objectName: "reviewEntrance"
        anchors.fill: parent

        Rectangle { anchors.fill: parent; color: view.reduceMotion ? TravikColor.black30 : TravikColor.black24 }
        RadialGlow {
            anchors.fill: parent
            enabled: false
        }

        BusyIndicator {
            objectName: "loadingIndicator"
            anchors.centerIn: parent
            visible: view.viewModel.isLoading
            running: visible
        }

        GameOverView {
            anchors.fill: parent
            visible: !view.viewModel.isLoading && view.viewModel.lifeDrainMode && view.viewModel.lifeDrain.isGameOver
            score: view.viewModel.lifeDrain.lifeDrainScore
            friends: view.viewModel.lifeDrain.friendLeaderboard
            onFriendsWanted: view.viewModel.lifeDrain.loadFriendLeaderboard()
            onRetry: view.viewModel.lifeDrain.restartLifeDrain()
            onDone: view.finish()
        }

        SessionSummaryView {
            anchors.fill: parent
            errorText: view.viewModel.error
            visible: !view.viewModel.isLoading && !view.viewModel.lifeDrain.isGameOver && view.viewModel.isSessionComplete
            reviewedCount: view.viewModel.summary.reviewedCount
            gemsEarned: view.viewModel.summary.gemsEarned
            isDoubleGems: view.viewModel.summary.isDoubleGems
            isPerfect: view.viewModel.summary.isPerfect
            bestRun: view.viewModel.summary.bestRun
            onDismiss: view.finish()
        }

        ColumnLayout {
            id: page
            objectName: "cardPage"
            anchors.fill: parent
            anchors.margins: TravikSpacing.lg
            spacing: TravikSpacing.lg
            visible: view.showsCard

            ReviewHeader {
                Layout.fillWidth: true
                card: view.viewModel.card
                feedback: view.viewModel.feedback
                summary: view.viewModel.summary
                showTimer: view.viewModel.showTimer
                lifeDrainMode: view.viewModel.lifeDrainMode
                onCloseRequested: view.requestClose()
                onActionsRequested: (anchor) => actionsMenu.popup(anchor, 0, anchor.height)
                onExplainRequested: view.openExplanation()
            }
            HealthBar {
                Layout.fillWidth: true
                visible: view.viewModel.lifeDrainMode
                hp: view.viewModel.lifeDrain.hp
                maxHp: view.viewModel.lifeDrain.maxHp
                drainPerSecond: view.viewModel.lifeDrain.drainPerSecond
                combo: view.viewModel.feedback.combo
            }
            ReviewProgressBar {
                id: progressBar
                Layout.fillWidth: true
                progress: view.viewModel.summary.progress
                reviewed: view.viewModel.summary.reviewedCount
                total: view.viewModel.card.cardCount
            }
            Rectangle {
                objectName: "unsavedEditMark"
                Layout.fillWidth: true
                visible: view.viewModel.card.unsavedEdit.cardId !== undefined || view.viewModel.error !== ""
                implicitHeight: errorText.implicitHeight + 16
                radius: 10
                color: TravikColor.danger8
                border.width: 1
                border.color: TravikColor.danger
                Text {
                    id: errorText
                    objectName: "cardErrorText"
                    anchors.fill: parent
                    anchors.margins: TravikSpacing.sm
                    wrapMode: Text.WordWrap
                    text: view.viewModel.error
                          + (view.viewModel.card.unsavedEdit.cardId !== undefined ? "\n" + qsTr("Your edit is not saved.") : "")
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textPrimary
                }
            }
            Flickable {
                id: cardScroll
                objectName: "cardScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: cardView.height
                clip: true
                opacity: view.cardOpacity
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: TravikScrollBar {}
                // After a reveal the answer comes into view, following its frame
                // as it opens, until the learner scrolls.
                property bool followsAnswer: false
                readonly property real lastY: Math.max(0, contentHeight - height)
                function scrollTo(y) { contentY = Math.min(lastY, Math.max(0, y)) }
                onContentHeightChanged: if (followsAnswer) scrollTo(cardView.answerTop - 16)
                Connections {
                    target: cardView
                    function onIsAnswerShownChanged() {
                        cardScroll.followsAnswer = cardView.isAnswerShown
                        cardScroll.scrollTo(cardView.isAnswerShown ? cardView.answerTop - 16 : 0)
                    }
                }
                CardContentView {
                    id: cardView
                    width: Math.max(320, Math.min(cardScroll.width, 1200))
                    x: (cardScroll.width - width) / 2
                    height: implicitHeight
                    profile: cardProfile
                    mediaDir: view.viewModel.mediaDir
                    faces: view.viewModel.card.currentFaces
                    isAnswerShown: view.viewModel.card.isAnswerShown
                }
                // Over the card, so that it sees presses meant for the card's web
                // views: it declines each one, so the card still gets it (links,
                // selection), and counts two quick ones as a double click.
                MouseArea {
                    objectName: "cardTapArea"
                    anchors.fill: cardView
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    property real lastPressAt: 0
                    property point lastPressPoint
                    onPressed: (mouse) => {
                        // A secondary click opens the card actions where it was made.
                        if (mouse.button === Qt.RightButton) {
                            if (view.viewModel.card.currentCard && view.viewModel.card.currentCard.id)
                                actionsMenu.popup(this, mouse.x, mouse.y)
                            return
                        }
                        mouse.accepted = false
                        const now = Date.now()
                        const near = Math.abs(mouse.x - lastPressPoint.x) < 8 && Math.abs(mouse.y - lastPressPoint.y) < 8
                        const second = now - lastPressAt <= Qt.styleHints.mouseDoubleClickInterval && near
                        lastPressAt = second ? 0 : now
                        lastPressPoint = Qt.point(mouse.x, mouse.y)
                        view.forceActiveFocus()
                        view.viewModel.card.cardTapped(second ? 2 : 1)
                    }
                    // The card's pages keep the wheel to themselves: it scrolls
                    // the card here instead.
                    onWheel: (wheel) => {
                        cardScroll.followsAnswer = false
                        const step = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y
                                                              : wheel.angleDelta.y / 120 * Qt.styleHints.wheelScrollLines * 16
                        cardScroll.scrollTo(cardScroll.contentY - step)
                    }
                }
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: ratingButtons.buttonHeight + 2 * TravikSpacing.sm
                GlassPanel { anchors.fill: parent; tier: "light" }
                LiquidButton {
                    objectName: "showAnswerButton"
                    anchors.centerIn: parent
                    visible: !view.viewModel.card.isAnswerShown
                    text: qsTr("Show Answer")
                    variant: "primary"
                    Accessible.description: qsTr("Reveal the answer (Space)")
                    onClicked: {
                        view.viewModel.card.revealAnswer()
                        view.forceActiveFocus()
                    }
                }
                RatingButtons {
                    id: ratingButtons
                    anchors.fill: parent
                    anchors.margins: TravikSpacing.sm
                    visible: view.viewModel.card.isAnswerShown
                    preview: view.viewModel.card.intervalPreview
                    confirmedRating: view.confirmedRating
                    onRate: (rating) => {
                        view.viewModel.feedback.playRatingSound(rating)
                        view.commitRating(rating)
                        view.forceActiveFocus()
                    }
                }
            }
        }

        Column {
            objectName: "errorPanel"
            anchors.centerIn: parent
            spacing: TravikSpacing.md
            visible: !view.viewModel.isLoading && !view.showsCard && !view.viewModel.isSessionComplete
                     && !view.viewModel.lifeDrain.isGameOver && view.viewModel.error !== ""
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Something went wrong")
                textFormat: Text.PlainText
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(view.width - 64, 480)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: view.viewModel.error
                textFormat: Text.PlainText
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            LiquidButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Try Again")
                onClicked: view.viewModel.loadSession()
            }
        }

        EmptyStateView {
            objectName: "noCardsDue"
            anchors.centerIn: parent
            visible: !view.viewModel.isLoading && !view.showsCard && !view.viewModel.isSessionComplete
                     && !view.viewModel.lifeDrain.isGameOver && view.viewModel.error === ""
            icon: "checkmark.circle.fill"
            title: qsTr("No cards due")
            bodyText: qsTr("Check back later for more reviews")
            primaryCTA: ({ label: qsTr("Done"), action: () => view.finish() })
        }

        // A run that ended takes its effects with it; a restarted run gets a
        // fresh overlay.
        Loader {
            anchors.fill: parent
            active: view.viewModel.lifeDrainMode && !view.viewModel.lifeDrain.isGameOver
            sourceComponent: LifeDrainOverlay {
                hp: view.viewModel.lifeDrain.hp
                maxHp: view.viewModel.lifeDrain.maxHp
                combo: view.viewModel.feedback.combo
                comboPulse: view.viewModel.feedback.comboPulse
                missPulse: view.viewModel.lifeDrain.missPulse
                isFever: view.viewModel.feedback.combo >= 5
            }
        }
        // The mascot reacts while the session runs, never over the summary
        // or game over; leaving takes a pending hide with it.
        Loader {
            anchors.fill: parent
            active: !view.viewModel.isSessionComplete && !view.viewModel.lifeDrain.isGameOver
            sourceComponent: ReactionOverlay {
                kind: view.viewModel.feedback.reactionKind
                pulse: view.viewModel.feedback.reactionPulse
            }
        }
        // The session's momentum in a normal session; a life-drain run counts
        // its combo in the overlay instead.
        ComboTag {
            x: progressBar.mapToItem(view, 0, 0).x + progressBar.width - width
            // Centred 3 points below the bar's top edge, on its right end.
            y: progressBar.mapToItem(view, 0, 0).y + 3 - height / 2
            enabled: !view.viewModel.lifeDrainMode
            label: view.viewModel.lifeDrainMode ? "" : view.viewModel.feedback.momentumTagText
            isFever: view.viewModel.feedback.combo >= 50
            pulse: view.viewModel.feedback.comboPulse
        }
        RatingPill {
            id: ratingPill
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 110
        }

        // One flag of the card actions' "Flag" list; the card's own is checked.
        component FlagMenuItem: TravikMenuItem {
            property int value: 0
            objectName: "flagItem_" + value
            text: ReviewTextCatalog.flagName(value)
            marked: actionsMenu.flag === value
            onTriggered: view.viewModel.card.flagCurrentCard(value)
        }

        // The card actions, from the header's menu button or a secondary click
        // on the card: edit, speak (or stop speaking), flag, suspend.
        TravikMenu {
            id: actionsMenu
            objectName: "cardActionsMenu"
            readonly property var card: view.viewModel.card.currentCard
            readonly property int flag: card && card.flag ? card.flag : 0
            // The speaker tells no one when it stops, so the item asks as the
            // menu opens, and whether anything can speak at all.
            onAboutToShow: {
                speakItem.speaking = view.viewModel.card.isSpeaking()
                speakItem.unavailable = view.viewModel.card.speechUnavailableReason() !== ""
            }
            TravikMenuItem { objectName: "editCardItem"; text: qsTr("Edit Card"); onTriggered: view.openEditor() }
            TravikMenuItem {
                id: speakItem
                objectName: "speakItem"
                property bool speaking: false
                // No speech engine or voice: the item says so, and choosing it
                // shows why.
                property bool unavailable: false
                visible: !actionsMenu.card || actionsMenu.card.cardType !== "imageOcclusion"
                height: visible ? implicitHeight : 0
                text: speaking ? qsTr("Stop Speaking") : unavailable ? qsTr("Speak (not available)") : qsTr("Speak")
                onTriggered: view.viewModel.card.toggleSpeech()
            }
            TravikMenu {
                id: flagMenu
                objectName: "flagMenu"
                title: qsTr("Flag")
                FlagMenuItem { value: 1 }
                FlagMenuItem { value: 2 }
                FlagMenuItem { value: 3 }
                FlagMenuItem { value: 4 }
                FlagMenuItem { value: 0 }
            }
            MenuSeparator {}
            TravikMenuItem {
                objectName: "suspendCardItem"
                text: qsTr("Suspend Card")
                destructive: true
                onTriggered: view.viewModel.card.suspendCurrentCard()
            }
            onClosed: view.forceActiveFocus()
        }
    }
}
