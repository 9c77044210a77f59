// The plugin manager (route "plugins"), reached from Settings.
import QtQuick
import Travik.Shell
import Travik.Features.Plugins

PluginsView {
    id: screen

    required property AppServices services
    property string title: "Plugins"

    viewModel: PluginsViewModel { services: screen.services }
}
