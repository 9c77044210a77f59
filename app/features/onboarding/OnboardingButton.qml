// The design system's gel button with its label centred however wide the
// layout makes it. A button that fills a footer's width stops at 480 and
// stays centred: a hovered gel button grows by 4 %, which on a window-wide
// button would reach past the window's edges.
import QtQuick
import QtQuick.Layouts
import Travik.UI

LiquidButton {
    Layout.maximumWidth: 480
    Layout.alignment: Qt.AlignHCenter
    implicitWidth: contentItem.implicitWidth + 2 * sideSpacing
    leftPadding: Math.max(sideSpacing, (width - contentItem.implicitWidth) / 2)
    rightPadding: leftPadding
}
