pragma Singleton
import QtQuick

// Corner-radius tokens of rectangles (chips, buttons, cards, panels), on the
// same 4-point scale as the spacing tokens.
QtObject {
    readonly property int xs: 4
    readonly property int sm: 8
    readonly property int md: 12
    readonly property int lg: 16
    readonly property int xl: 20
}
