pragma Singleton
import QtQuick

// Spacing tokens: the gaps between the items of a row, column or list and
// between a view's parts, on a 4-point scale (2 for hairline gaps).
QtObject {
    readonly property int xxs: 2
    readonly property int xs: 4
    readonly property int sm: 8
    readonly property int md: 12
    readonly property int lg: 16
    readonly property int xl: 24
    readonly property int xxl: 32
}
