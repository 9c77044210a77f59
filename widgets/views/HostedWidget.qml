// A widget in its own window on the desktop: the face, a drag that moves the
// window and a right click (or a long press) that opens the widget's menu.
// `widget` is the window's WidgetWindow.
import QtQuick

Item {
    id: hosted

    WidgetFace {
        anchors.fill: parent
        entry: widget.entry
        family: widget.family
    }
    MouseArea {
        objectName: "widgetArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: function(mouse) {
            if (mouse.button === Qt.RightButton) widget.openMenu()
            else widget.startMove()
        }
        onPressAndHold: widget.openMenu()
    }
}
