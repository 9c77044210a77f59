// Runs the shell's Qt Quick tests over a real application object (offered
// to the tests as the context property "travikApp"; the views themselves
// take it as a required property) and fails when any view prints a warning.
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest>
#include <atomic>

#include "app/features/feature_registry.h"
#include "app/shell/shell_module.h"
#include "app/shell/travik_app.h"
#include "tests/support/scoped_data_home.h"

namespace {

std::atomic<int> warnings{0};
QtMessageHandler previous_handler = nullptr;

void count_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Only what the views print counts, not the services' own log lines.
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.contains(".qml")) ++warnings;
  if (previous_handler) previous_handler(type, context, message);
}

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    travik::app::AppPaths paths;
    paths.data_dir = dir_.filePath("data");
    paths.settings_file = dir_.filePath("settings.ini");
    paths.config_file = dir_.filePath("travik.json");
    paths.temp_dir = dir_.path();
    paths.program_path = "travik";
    app_ = std::make_unique<travik::app::TravikApp>(paths, travik::app::UiScreenRequest{},
                                                    travik::app::AppClock::system());
    app_->run_startup();
    if (!QTest::qWaitFor([this] { return !app_->app_state()->is_loading(); }, 30000)) qFatal("start-up did not end");
    travik::app::register_shell_module(*engine);
    travik::ui::set_travik_clock(*engine, app_->qml_clock());
    travik::features::register_features(app_->catalog());
    engine->rootContext()->setContextProperty("travikApp", app_.get());
  }
  void cleanupTestCase() { app_.reset(); }

 private:
  QTemporaryDir dir_;
  travik::testing::ScopedDataHome data_home_;  // the widget folder: private to the run
  std::unique_ptr<travik::app::TravikApp> app_;
};

}  // namespace

int main(int argc, char** argv) {
  previous_handler = qInstallMessageHandler(count_warnings);
  Setup setup;
  int status = quick_test_main_with_setup(argc, argv, "shell_views", QUICK_TEST_SOURCE_DIR, &setup);
  if (warnings > 0) {
    fprintf(stderr, "%d warning(s) while loading the QML views\n", warnings.load());
    return status == 0 ? 1 : status;
  }
  return status;
}

#include "shell_views_quick.moc"
