// The "settings" tab.
import QtQuick
import Travik.Shell
import Travik.Features.Settings

SettingsView {
    id: screen

    property string title: "Settings"

    viewModel: SettingsViewModel { services: screen.services }
    switches: StoredSwitches { services: screen.services }
    about: SettingsAbout { services: screen.services }
}
