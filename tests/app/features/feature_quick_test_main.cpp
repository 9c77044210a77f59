// Runs one feature's Qt Quick tests. The views are built on their own with
// their view models; what a view model needs from the application (the log,
// the version texts, the event bus) comes from small real parts offered to
// the tests as the context property "testServices". Fails when a view
// prints a warning.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <atomic>

#include "app/features/feature_registry.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/shell_module.h"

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
        .core = [] { return std::shared_ptr<travik::facade::TravikDatabase>(); },
        .events = &events_,
        .deeplinks = nullptr,
        .catalog = &catalog_,
        .logger = &logger_,
        .app_state = &state_,
        .short_version = "2.4.0",
        .build = "317",
    });
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("testLogger", &logger_);
  }
  void cleanupTestCase() { services_.reset(); }

 private:
  travik::app::FeatureCatalog catalog_;
  travik::app::NotificationCenter events_;
  travik::app::TravikLogger logger_;
  travik::app::AppState state_;
  std::unique_ptr<travik::app::AppServices> services_;
};

}  // namespace

int main(int argc, char** argv) {
  previous_handler = qInstallMessageHandler(count_warnings);
  Setup setup;
  int status = quick_test_main_with_setup(argc, argv, TRAVIK_FEATURE_NAME, QUICK_TEST_SOURCE_DIR, &setup);
  if (warnings > 0) {
    fprintf(stderr, "%d warning(s) from the QML views\n", warnings.load());
    return status == 0 ? 1 : status;
  }
  return status;
}

#include "feature_quick_test_main.moc"
