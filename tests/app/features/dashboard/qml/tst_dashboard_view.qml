import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Dashboard

// The dashboard with no database open: the load ends in the empty state,
// with no error.
TestCase {
    id: testCase
    name: "DashboardView"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: view
        DashboardView {
            width: 1000
            height: 700
            viewModel: DashboardViewModel { services: testServices }
        }
    }

    function test_no_database_shows_the_empty_dashboard() {
        const dashboard = createTemporaryObject(view, testCase)
        compare(dashboard.title, "Dashboard")
        verify(findChild(dashboard, "dashboardLoading").visible)
        dashboard.viewModel.load(false)
        tryVerify(() => !dashboard.viewModel.isLoading, 5000)
        const empty = findChild(dashboard, "dashboardEmpty")
        verify(empty.visible)
        compare(empty.title, "Your dashboard will populate after your first review")
        verify(!findChild(dashboard, "dashboardError").visible)
        verify(!findChild(dashboard, "deckList").visible)
    }

    function test_compact_counts_reach_the_rows() {
        const dashboard = createTemporaryObject(view, testCase)
        compare(dashboard.viewModel.compactCount(25960), "25.9k")
    }
}
