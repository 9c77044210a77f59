// Runs the review screen's Qt Quick tests over a real core: a database in a
// temporary folder into which the tests import deck packages through the
// facade ("studyFixture"), and the application's services over it
// ("testServices"). The card web views need Qt WebEngine, prepared before
// the application object. Fails when a view prints a warning.
#include <QQmlContext>
#include <QQmlEngine>
#include <memory>

#include "app/card_view/card_web_engine.h"
#include "app/shell/frame/app_services.h"
#include "study_fixture.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    parts_.prepare(*engine);
    services_ = parts_.services([this] { return fixture_.database(); }, nullptr, &fixture_.music());
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("studyFixture", &fixture_);
  }
  void cleanupTestCase() { services_.reset(); }

 private:
  travik::features::review::StudyFixture fixture_;
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
};

}  // namespace

int main(int argc, char** argv) {
  // The session keeps owed bonuses and records in the settings: a private
  // settings folder keeps the user's own out of reach.
  travik::testing::TempDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().string().c_str());
  travik::card_view::prepare_card_web_engine();
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "review", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "review_quick_test_main.moc"
