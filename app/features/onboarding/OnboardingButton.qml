// The design system's gel button with its label centred however wide the
// layout makes it.
import QtQuick
import Travik.UI

LiquidButton {
    implicitWidth: contentItem.implicitWidth + 2 * sideSpacing
    leftPadding: Math.max(sideSpacing, (width - contentItem.implicitWidth) / 2)
    rightPadding: leftPadding
}
