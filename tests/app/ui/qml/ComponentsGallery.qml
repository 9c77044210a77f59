import QtQuick
import Travik.UI

// The shared components once each, on the window background, in tiles that
// wrap to the width they are given.
Rectangle {
    id: gallery
    color: TravikColor.backgroundIndigo
    implicitHeight: flow.implicitHeight + 48
    readonly property string dotPng: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAEElEQVR4nGPorvkGRwzIHADLig/p9j/RlQAAAABJRU5ErkJggg=="

    component Tile: Rectangle {
        id: tile
        property string caption: ""
        default property alias body: holder.data
        width: 340
        height: 40 + holder.childrenRect.height + 16
        radius: 14
        color: TravikColor.white4
        border.color: TravikColor.white10
        Text {
            x: 14; y: 12
            text: tile.caption
            textFormat: Text.PlainText
            font: TravikFont.label11Semibold
            color: TravikColor.textTertiary
        }
        Item {
            id: holder
            x: 14; y: 36
            width: tile.width - 28
        }
    }

    Flow {
        id: flow
        x: 24; y: 24
        width: gallery.width - 48
        spacing: 16

        Tile {
            caption: "TOASTS"
            width: 372
            Column {
                spacing: 8
                Repeater {
                    model: [{ id: "1", kind: "info", message: "Backup finished." },
                            { id: "2", kind: "celebration", message: "@mara waved at you. Wave back or the elephant starts crying.", onTap: function() {} },
                            { id: "3", kind: "warning", message: "Couldn't open that file. Try importing it from Settings." },
                            { id: "4", kind: "streakLost", message: "Your 12-day streak ended. Start a new one today." }]
                    Item {
                        width: 340
                        height: host.card ? host.card.height : 0
                        // The host puts its card 80 below its top and 20 from its edge.
                        ToastHostView { id: host; y: -80; width: 360; height: 152; toast: modelData }
                    }
                }
            }
        }

        Tile {
            caption: "DIALOG"
            Item {
                width: 312; height: 330
                clip: true
                TravikDialog {
                    title: "End session?"
                    message: "You've reviewed 3 of 20 cards. Your ratings are saved."
                    isPresented: true
                    actions: [{ title: "End session", role: "destructive" }, { title: "Keep studying", role: "cancel" }]
                }
            }
        }

        Tile {
            caption: "TEXT PROMPT"
            Item {
                width: 312; height: 360
                clip: true
                TravikPrompt {
                    title: "Reset password"
                    message: "We'll email a link to set a new password."
                    placeholder: "Email"
                    confirmTitle: "Send link"
                    cancelTitle: "Not now"
                    isPresented: true
                }
            }
        }

        Tile {
            caption: "EMPTY STATE · STANDARD, MASCOT"
            width: 560
            EmptyStateView {
                width: 532
                title: "No decks yet"
                bodyText: "Pick a starter deck or bring your Anki collection."
                mascotMood: "encouraging"
                primaryCTA: { "label": "Browse starter decks", "systemImage": "sparkles", "action": function() {} }
                secondaryCTA: { "label": "Import", "action": function() {} }
            }
        }

        Tile {
            caption: "EMPTY STATE · COMPACT AND INFO"
            width: 372
            Column {
                spacing: 12
                EmptyStateView {
                    width: 344
                    style: "compact"
                    icon: "magnifyingglass"
                    title: "No cards match"
                    bodyText: "Try another search."
                    primaryCTA: { "label": "Clear filters", "action": function() {} }
                    secondaryCTA: { "label": "New card", "action": function() {} }
                }
                EmptyStateView {
                    width: 344
                    style: "info"
                    icon: "checkmark.circle.fill"
                    title: "Nothing due"
                    bodyText: "Come back tomorrow."
                }
            }
        }

        Tile {
            caption: "SPEECH BUBBLE"
            Column {
                spacing: 16
                SpeechBubble { text: "Hi!" }
                SpeechBubble { text: "You kept your streak for twelve days in a row. That is the longest run this month." }
                SpeechBubble { text: "Trailing tail"; tail: "bottomTrailing" }
            }
        }

        Tile {
            caption: "TUTOR HEADER · HERO AND ROW"
            width: 460
            Column {
                width: 432
                spacing: 20
                TutorHeader {
                    width: parent.width
                    mood: "proud"
                    title: "No weak cards"
                    message: "Nothing in this deck is failing right now. Keep reviewing and check back later."
                }
                TutorHeader {
                    width: parent.width
                    layout: "row"
                    mood: "thinking"
                    title: "Three cards keep failing"
                    message: "Rewrite them or split them into smaller facts."
                    accessory: Component { ToolbarIconButton { systemImage: "arrow.clockwise"; text: "Refresh" } }
                }
            }
        }

        Tile {
            caption: "DONUT CHART"
            width: 372
            Row {
                spacing: 20
                TravikDonutChart {
                    centerLabel: "reviews"
                    slices: [{ id: "a", label: "Again", value: 4, color: TravikColor.destructive },
                             { id: "h", label: "Hard", value: 7, color: TravikColor.warning },
                             { id: "g", label: "Good", value: 21, color: TravikColor.success },
                             { id: "e", label: "Easy", value: 5.9, color: TravikColor.infoBlue }]
                }
                TravikDonutChart { size: 120; slices: []; centerLabel: "cards" }
            }
        }

        Tile {
            caption: "YEAR HEATMAP"
            width: 700
            YearHeatmap {
                showsMonthLabels: true
                cellSize: 10
                gap: 2
                endDate: new Date(2026, 11, 17)
                counts: {
                    const days = []
                    for (let i = 0; i < 365; ++i) days.push(i % 11 === 0 ? 0 : Math.round(20 * Math.abs(Math.sin(i / 9))))
                    return days
                }
            }
        }

        Tile {
            caption: "CARD MEDIA IMAGE"
            Column {
                spacing: 10
                TravikMediaImage { width: 200; height: 100; src: gallery.dotPng }
                TravikMediaImage { width: 312; src: "file:///etc/passwd" }
                TravikMediaImage { width: 312; src: "/media/missing.png" }
            }
        }

        Tile {
            caption: "BUTTON STYLES"
            Column {
                spacing: 12
                PrimaryCtaButton {
                    width: 312
                    topPadding: 14; bottomPadding: 14
                    text: "Start studying"
                    background: GradientFill { radius: 16; colors: [TravikColor.accent, Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.8)] }
                    contentItem: Text { text: "Start studying"; font.bold: true; font.pixelSize: 13; color: "black"; horizontalAlignment: Text.AlignHCenter }
                }
                Row {
                    spacing: 8
                    ToolbarIconButton { systemImage: "plus"; text: "Add" }
                    ToolbarIconButton { systemImage: "pencil"; text: "Edit" }
                    ToolbarIconButton { systemImage: "trash"; text: "Delete"; enabled: false }
                }
            }
        }

        Tile {
            caption: "REVIEW ART"
            width: 560
            Column {
                spacing: 8
                Row {
                    spacing: 8
                    Repeater {
                        model: ["correct", "wince", "wave"]
                        Image { source: TravikArt.sticker(modelData); width: 72; height: 72 }
                    }
                }
                Row {
                    spacing: 4
                    Repeater {
                        model: 8
                        Image { source: TravikArt.gemGeyserFrames[[0, 2, 4, 5, 6, 7, 8, 21][index]]; width: 62; height: 62 }
                    }
                }
            }
        }
    }
}
