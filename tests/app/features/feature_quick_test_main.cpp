// Runs one feature's Qt Quick tests. The views are built on their own with
// their view models; what a view model needs from the application (the log,
// the version texts, the event bus) comes from small real parts offered to
// the tests as the context property "testServices". Fails when a view
// prints a warning.
#include <QQmlContext>
#include <QQmlEngine>

#include "app/shell/frame/app_services.h"
#include "tests/app/features/quick_test_support.h"

namespace {

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    parts_.prepare(*engine);
    services_ = parts_.services_without_database();
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("testLogger", &parts_.logger());
  }
  void cleanupTestCase() { services_.reset(); }

 private:
  travik::app::test::ServiceParts parts_;
  std::unique_ptr<travik::app::AppServices> services_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, TRAVIK_FEATURE_NAME, QUICK_TEST_SOURCE_DIR, &setup);
}

#include "feature_quick_test_main.moc"
