import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Tutor

// The two AI sections the settings screen embeds, reached as it reaches
// them: by route name from the catalog. Without a database the test fails
// at once and the usage shows no figures and no error. Nothing here writes
// the settings file: this program shares the user's.
TestCase {
    id: testCase
    name: "AiSettingsRoutes"
    width: 800
    height: 600
    visible: true
    when: windowShown

    function open(route) {
        const url = testServices.catalog.routeUrl(route)
        verify(url.toString() !== "", route + " is in the catalog")
        const section = createTemporaryObject(Qt.createComponent(url), testCase, { services: testServices, width: 600 })
        verify(section !== null, route)
        return section
    }

    function test_provider_section_reports_the_missing_database() {
        const section = open("aiProviderSettings")
        compare(findChild(section, "aiStatusText").text, "Not tested")
        mouseClick(findChild(section, "aiTestConnection"))
        tryCompare(findChild(section, "aiStatusText"), "text", "Database not available")
        verify(findChild(section, "aiModelField").visible)
    }

    function test_usage_section_without_a_database_shows_dashes() {
        const section = open("aiUsageSettings")
        compare(section.viewModel.tokensText, "—")
        compare(section.viewModel.costText, "—")
        compare(section.viewModel.cacheText, "—")
        verify(!findChild(section, "usageError").visible)
    }
}
