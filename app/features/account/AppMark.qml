// The application's mark above a sign-in welcome: its icon, 52 points
// square (its own tile has the rounded corners); a screen reader passes it.
import QtQuick

Image {
    source: "qrc:/qt/qml/Travik/UI/art/travik-mark.svg"
    sourceSize: Qt.size(104, 104)
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
}
