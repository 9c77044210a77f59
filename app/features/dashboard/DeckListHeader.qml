// The row above the deck column and the overview pane: the button that
// hides and shows the deck column, and (showsCreateMenu) the
// create-or-import menu at the trailing edge.
import QtQuick
import QtQuick.Controls
import Travik.UI

Item {
    id: header

    property bool deckColumnHidden: false
    property bool showsCreateMenu: true
    readonly property Item toggleButton: toggle
    signal toggleRequested()
    signal importFileChosen()
    signal importCodeChosen()
    signal createChosen(string kind)

    implicitHeight: 28

    KeyboardButton {
        id: toggle
        objectName: "deckColumnToggle"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 24
        hoverEnabled: true
        readonly property string spokenName: header.deckColumnHidden ? "Show deck list" : "Hide deck list"
        readonly property string tip: header.deckColumnHidden ? "Show Decks" : "Hide Decks"
        Accessible.name: spokenName
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: tip
        onClicked: header.toggleRequested()
        contentItem: SymbolIcon {
            name: "chevron.left"
            size: 14
            color: TravikColor.textTertiary
            rotation: header.deckColumnHidden ? 180 : 0
            Behavior on rotation {
                enabled: !TravikAccessibility.reduceMotion
                MotionAnimation { token: "standardSpring" }
            }
        }
        background: Item {}
    }

    KeyboardButton {
        id: plus
        // The one "+" on screen carries the name "addMenuButton".
        objectName: visible ? "addMenuButton" : "createMenuButton"
        visible: header.showsCreateMenu
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 24
        hoverEnabled: true
        Accessible.name: "Create or import deck"
        Accessible.description: "Opens options to create a new deck or import one"
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "Create or import deck"
        onClicked: menu.popup(plus, 0, plus.height)
        contentItem: SymbolIcon { name: "plus"; size: 16; bold: true; color: TravikColor.accent }
        background: Item {}

        CreateImportMenu {
            id: menu
            objectName: "headerCreateMenu"
            onImportFileChosen: header.importFileChosen()
            onImportCodeChosen: header.importCodeChosen()
            onCreateChosen: function(kind) { header.createChosen(kind) }
        }
    }
}
