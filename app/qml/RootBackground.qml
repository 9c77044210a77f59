// The window background behind every layer.
import QtQuick
import Travik.Shell

Rectangle {
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#15122e" }
        GradientStop { position: 1.0; color: ShellPalette.windowBackground }
    }
}
