// The "debugLog" route: the log viewer over the application's log.
import QtQuick
import Travik.Shell
import Travik.Features.DebugLog

DebugLogView {
    id: screen

    required property AppServices services

    viewModel: DebugLogViewModel { services: screen.services }
}
