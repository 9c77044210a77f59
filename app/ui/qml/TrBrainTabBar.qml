import QtQuick
import Travik.UI

// The tutor's sub-tab bar: Chat, Generate, Explain. `tabs` comes from the
// tutor's view model; a click asks for the tab with tabActivated(index).
UnderlineTabBar {
    accessibilityName: "TrBrain section"
}
