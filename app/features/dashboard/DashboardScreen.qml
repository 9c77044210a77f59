// The "dashboard" tab: the home screen over the application's services.
import QtQuick
import Travik.Shell
import Travik.Features.Dashboard

DashboardView {
    id: screen

    required property AppServices services

    viewModel: DashboardViewModel { services: screen.services }
    Component.onCompleted: viewModel.load(false)
}
