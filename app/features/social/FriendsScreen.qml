import QtQuick
import Travik.Shell

Item {
    id: screen
    required property AppServices services
    property var navigation
    readonly property string title: "Friends"
}
