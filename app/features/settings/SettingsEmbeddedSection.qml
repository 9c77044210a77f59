// A section whose content another screen provides by route; a marked line
// while that screen is not part of this build.
import QtQuick
import Travik.UI
import Travik.Shell

SettingsSection {
    id: section
    property url url
    property AppServices services: null
    property var navigation: null

    SettingsNote {
        visible: section.url.toString() === ""
        text: section.title + " settings are not available in this build."
    }
    // Built the first time the section opens, with the services it needs.
    Loader {
        id: embedded
        width: parent.width
        active: false
        Connections {
            target: section
            function onExpandedChanged() {
                if (!section.expanded || embedded.active || section.url.toString() === "") return
                embedded.setSource(section.url, { services: section.services })
                embedded.active = true
            }
        }
        onLoaded: if ("navigation" in item) item.navigation = section.navigation
    }
}
