// What the features' Qt Quick test programs share: the application's parts
// a screen reaches through AppServices (a catalog holding every feature's
// screens, the event bus, a log, the app state), and a run that fails when
// a QML view printed a warning.
#pragma once

#include <QQmlEngine>
#include <QtQuickTest>
#include <atomic>
#include <cstdio>
#include <memory>

#include "app/features/feature_registry.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/shell_module.h"

namespace travik::app::test {

class ServiceParts {
 public:
  // Registers the shell's and the features' QML types with `engine` and
  // enters every feature's screens into the catalog.
  void prepare(QQmlEngine& engine) {
    register_shell_module(engine);
    features::register_features(catalog_);
  }

  // A door to the application over `core` (and `backend` and `music`, if
  // any), with the version texts the diagnostics tests expect. This object
  // must outlive it.
  std::unique_ptr<AppServices> services(CoreSource core, BackendClient* backend = nullptr,
                                        BackgroundMusicService* music = nullptr) {
    return std::make_unique<AppServices>(AppServices::Parts{
        .core = std::move(core),
        .events = &events_,
        .deeplinks = nullptr,
        .catalog = &catalog_,
        .logger = &logger_,
        .app_state = &state_,
        .short_version = "2.4.0",
        .build = "317",
        .backend = backend,
        .music = music,
    });
  }

  // The door while no database is open.
  std::unique_ptr<AppServices> services_without_database() {
    return services([] { return std::shared_ptr<facade::TravikDatabase>(); });
  }

  TravikLogger& logger() { return logger_; }
  // For a test that puts stand-ins in place of other features' screens.
  FeatureCatalog& catalog() { return catalog_; }

 private:
  FeatureCatalog catalog_;
  NotificationCenter events_;
  TravikLogger logger_;
  AppState state_;
};

namespace detail {

inline std::atomic<int> qml_warnings{0};
inline QtMessageHandler previous_message_handler = nullptr;

// Only what the views print counts, not the services' own log lines.
inline void count_qml_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.contains(".qml")) ++qml_warnings;
  if (previous_message_handler) previous_message_handler(type, context, message);
}

}  // namespace detail

// Runs the Qt Quick tests in `source_dir` with `setup` (whose slots the test
// framework calls); a warning from a QML view fails the run.
inline int run_quick_tests(int argc, char** argv, const char* name, const char* source_dir, QObject* setup) {
  detail::previous_message_handler = qInstallMessageHandler(detail::count_qml_warnings);
  int status = quick_test_main_with_setup(argc, argv, name, source_dir, setup);
  if (detail::qml_warnings > 0) {
    std::fprintf(stderr, "%d warning(s) from the QML views\n", detail::qml_warnings.load());
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace travik::app::test
