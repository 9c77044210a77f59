pragma Singleton
import QtQuick

// The colour tokens: every screen names these instead of colour values.
QtObject {
    readonly property color textPrimary: "#ECF0FA"
    readonly property color textSecondary: "#d0d8e8"
    readonly property color textTertiary: "#b8c4d8"
    readonly property color textMuted: "#97a8be"
    readonly property color accent: "#C5B4E0"
    readonly property color accentLight: "#D5C8E8"
    readonly property color infoBlue: "#A8C7E8"
    readonly property color success: "#44e3a9"
    readonly property color warning: "#fcc94d"
    readonly property color danger: "#ff6b6b"
    readonly property color destructive: "#ef4444"
    readonly property color violet: "#8b7cf6"
    readonly property color indigo: "#7075f3"
    readonly property color indigoLight: "#818cf8"
    readonly property color indigoDeep: "#4f46e5"
    readonly property color blue: "#60a5fa"
    readonly property color blueStrong: "#3b82f6"
    readonly property color blueLight: "#93c5fd"
    readonly property color amber: "#f59e0b"
    readonly property color amberAlt: "#f59e0b"
    readonly property color amberDeep: "#d97706"
    readonly property color emerald: "#34d399"
    readonly property color green: "#10b981"
    readonly property color mintLight: "#6ee7b7"
    readonly property color coral: "#ef6b6b"
    readonly property color redDeep: "#dc2626"
    readonly property color redLight: "#fca5a5"
    readonly property color orange: "#f97316"
    readonly property color orangeLight: "#fb923c"
    readonly property color gold: "#fbbf24"
    readonly property color goldBright: "#FFD700"
    readonly property color purple: "#a78bfa"
    readonly property color purpleDeep: "#7c3aed"
    readonly property color lavenderSoft: "#c4b5fd"
    readonly property color blush: "#F4B8C8"
    readonly property color cyan: "#06b6d4"
    readonly property color slate: "#94a3b8"
    readonly property color slateDeep: "#475569"
    readonly property color backgroundIndigo: "#242339"
    readonly property color deepNavy: "#0A0A19"
    readonly property color backdropIndigo: "#242339"
    readonly property color backdropIndigoGlow: "#32324F"
    readonly property color backdropGrey: "#1c1d22"
    readonly property color backdropGreyGlow: "#2a2b32"
    readonly property color backdropNavy: "#0c0d14"
    readonly property color backdropNavyGlow: "#1a1b2e"
    readonly property color backdropBlack: "#000000"
    readonly property color backdropBlackGlow: "#161616"
    readonly property color glassTint: Qt.rgba(15/255, 15/255, 30/255, 1)
    readonly property color white: "white"
    readonly property color black: "black"
    readonly property color clear: "transparent"
    readonly property color white2: Qt.rgba(white.r, white.g, white.b, 0.02)
    readonly property color white3: Qt.rgba(white.r, white.g, white.b, 0.03)
    readonly property color white4: Qt.rgba(white.r, white.g, white.b, 0.04)
    readonly property color white5: Qt.rgba(white.r, white.g, white.b, 0.05)
    readonly property color surfaceFill: Qt.rgba(white.r, white.g, white.b, 0.06)
    readonly property color surfaceStroke: Qt.rgba(white.r, white.g, white.b, 0.07)
    readonly property color white8: Qt.rgba(white.r, white.g, white.b, 0.08)
    readonly property color white9: Qt.rgba(white.r, white.g, white.b, 0.09)
    readonly property color white10: Qt.rgba(white.r, white.g, white.b, 0.1)
    readonly property color surfaceFillStrong: Qt.rgba(white.r, white.g, white.b, 0.12)
    readonly property color white15: Qt.rgba(white.r, white.g, white.b, 0.15)
    readonly property color white20: Qt.rgba(white.r, white.g, white.b, 0.2)
    readonly property color white25: Qt.rgba(white.r, white.g, white.b, 0.25)
    readonly property color white30: Qt.rgba(white.r, white.g, white.b, 0.3)
    readonly property color black20: Qt.rgba(black.r, black.g, black.b, 0.2)
    readonly property color black24: Qt.rgba(black.r, black.g, black.b, 0.24)
    readonly property color black30: Qt.rgba(black.r, black.g, black.b, 0.3)
    readonly property color black35: Qt.rgba(black.r, black.g, black.b, 0.35)
    readonly property color black60: Qt.rgba(black.r, black.g, black.b, 0.6)

    // The names the review session and the shared components use for colours
    // kept above under their older names (the same values).
    readonly property color violetLight: lavenderSoft
    readonly property color emeraldLight: mintLight
    readonly property color amberLight: gold
    readonly property color destructiveDeep: redDeep
    readonly property color blueDeep: blueStrong
    readonly property color scrim: black60
    readonly property color surfaceTrack: white10
    readonly property color surfaceStrokeMedium: white15
    readonly property color surfaceStrokeStrong: white30
    readonly property color black85: Qt.rgba(black.r, black.g, black.b, 0.85)
    readonly property color accent6: Qt.rgba(accent.r, accent.g, accent.b, 0.06)
    readonly property color accent8: Qt.rgba(accent.r, accent.g, accent.b, 0.08)
    readonly property color accent12: Qt.rgba(accent.r, accent.g, accent.b, 0.12)
    readonly property color accent15: Qt.rgba(accent.r, accent.g, accent.b, 0.15)
    readonly property color accent18: Qt.rgba(accent.r, accent.g, accent.b, 0.18)
    readonly property color accent30: Qt.rgba(accent.r, accent.g, accent.b, 0.3)
    readonly property color accent60: Qt.rgba(accent.r, accent.g, accent.b, 0.6)
    readonly property color violet8: Qt.rgba(violet.r, violet.g, violet.b, 0.08)
    readonly property color violet12: Qt.rgba(violet.r, violet.g, violet.b, 0.12)
    readonly property color violet15: Qt.rgba(violet.r, violet.g, violet.b, 0.15)
    readonly property color violet25: Qt.rgba(violet.r, violet.g, violet.b, 0.25)
    readonly property color violet45: Qt.rgba(violet.r, violet.g, violet.b, 0.45)
    readonly property color success10: Qt.rgba(success.r, success.g, success.b, 0.1)
    readonly property color success40: Qt.rgba(success.r, success.g, success.b, 0.4)
    readonly property color warning10: Qt.rgba(warning.r, warning.g, warning.b, 0.1)
    readonly property color warning30: Qt.rgba(warning.r, warning.g, warning.b, 0.3)
    readonly property color danger8: Qt.rgba(danger.r, danger.g, danger.b, 0.08)
    readonly property color textMuted40: Qt.rgba(textMuted.r, textMuted.g, textMuted.b, 0.4)
    readonly property color glassTint15: Qt.rgba(glassTint.r, glassTint.g, glassTint.b, 0.15)
    readonly property var pastelGradient: [infoBlue, accent, blush]
    // Disabled controls: 0.65 opacity and 60 % greyscale.
    readonly property real disabledOpacity: 0.65
    readonly property real disabledDesaturation: 0.6
    readonly property real cardRadius: 20
    // A study rating's colour ("again", "hard", "good", "easy") at an opacity.
    function ratingColor(name, opacity) {
        const c = rating[name] || rating.good
        return Qt.rgba(c.r, c.g, c.b, opacity)
    }
    readonly property var rating: ({ again: Qt.rgba(239/255, 68/255, 68/255, 1), hard: Qt.rgba(245/255, 158/255, 11/255, 1), good: Qt.rgba(16/255, 185/255, 129/255, 1), easy: Qt.rgba(99/255, 102/255, 241/255, 1) })
}
