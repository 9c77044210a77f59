import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A pop-up menu on dark glass. Put TravikMenuItem entries inside (plain
// MenuItems get the same look through the delegate).
Menu {
    id: control
    objectName: "travikMenu"
    padding: 6
    font: TravikFont.body
    delegate: TravikMenuItem {}
    background: Rectangle {
        implicitWidth: 200
        radius: TravikRadius.md
        color: TravikColor.backgroundIndigo
        border.width: 1
        border.color: TravikColor.white10
    }
}
