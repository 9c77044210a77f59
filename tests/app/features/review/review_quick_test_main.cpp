// Runs the review screen's Qt Quick tests over a real core: a database in a
// temporary folder into which the tests import deck packages through the
// facade ("studyFixture"), and the application's services over it
// ("testServices"). The card web views need Qt WebEngine, prepared before
// the application object. Fails when a view prints a warning.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <atomic>
#include <memory>

#include "app/features/feature_registry.h"
#include "app/features/review/card_web_engine.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/shell_module.h"
#include "study_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<int> warnings{0};
QtMessageHandler previous_handler = nullptr;

void count_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.contains(".qml")) ++warnings;
  if (previous_handler) previous_handler(type, context, message);
}

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    travik::app::register_shell_module(*engine);
    travik::features::register_features(catalog_);
    services_ = std::make_unique<travik::app::AppServices>(travik::app::AppServices::Parts{
        .core = [this] { return fixture_.database(); },
        .events = &events_,
        .deeplinks = nullptr,
        .catalog = &catalog_,
        .logger = &logger_,
        .app_state = &state_,
        .short_version = "2.4.0",
        .build = "317",
    });
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("studyFixture", &fixture_);
  }
  void cleanupTestCase() { services_.reset(); }

 private:
  travik::features::review::StudyFixture fixture_;
  travik::app::FeatureCatalog catalog_;
  travik::app::NotificationCenter events_;
  travik::app::TravikLogger logger_;
  travik::app::AppState state_;
  std::unique_ptr<travik::app::AppServices> services_;
};

}  // namespace

int main(int argc, char** argv) {
  // The session keeps owed bonuses and records in the settings: a private
  // settings folder keeps the user's own out of reach.
  travik::testing::TempDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().string().c_str());
  previous_handler = qInstallMessageHandler(count_warnings);
  travik::review::prepare_card_web_engine();
  Setup setup;
  int status = quick_test_main_with_setup(argc, argv, "review", QUICK_TEST_SOURCE_DIR, &setup);
  if (warnings > 0) {
    fprintf(stderr, "%d warning(s) from the QML views\n", warnings.load());
    return status == 0 ? 1 : status;
  }
  return status;
}

#include "review_quick_test_main.moc"
