// What the features' Qt Quick test programs share: the application's parts
// a screen reaches through AppServices (a catalog holding every feature's
// screens, the event bus, a log, the app state), and the run of
// tests/app/quick_test_run.h.
#pragma once

#include <QQmlEngine>
#include <memory>

#include "app/features/feature_registry.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/shell_module.h"
#include "tests/app/quick_test_run.h"
#include "tests/app/ui/views_clock.h"

namespace travik::app::test {

class ServiceParts {
 public:
  // Registers the shell's and the features' QML types with `engine`, gives
  // its views the clock and enters every feature's screens into the catalog.
  void prepare(QQmlEngine& engine) {
    register_shell_module(engine);
    if (!views_clock_) views_clock_ = std::make_unique<ui::test::ViewsClock>(clock_);
    views_clock_->give(engine);
    features::register_features(catalog_);
  }

  // The settings file the doors made from now on name (empty, as at first:
  // the standard file). A test that gives its engine a file of its own
  // gives its doors the same.
  void use_settings_file(const QString& file) { settings_file_ = file; }

  // A door to the application over `core` (and `backend` and `music`, if
  // any), with the version texts the diagnostics tests expect. This object
  // must outlive it.
  std::unique_ptr<AppServices> services(CoreSource core, BackendClient* backend = nullptr,
                                        BackgroundMusicService* music = nullptr,
                                        AccountSession* account_session = nullptr,
                                        DeeplinkIntents* deeplinks = nullptr) {
    return std::make_unique<AppServices>(AppServices::Parts{
        .clock = clock_,
        .core = std::move(core),
        .events = &events_,
        .deeplinks = deeplinks,
        .catalog = &catalog_,
        .logger = &logger_,
        .app_state = &state_,
        .short_version = "2.4.0",
        .build = "317",
        .backend = backend,
        .music = music,
        .account_session = account_session,
        .settings_file = settings_file_,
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
  // The one clock of the doors and the views: the computer's.
  const AppClock clock_ = AppClock::system();
  std::unique_ptr<ui::test::ViewsClock> views_clock_;  // made with the first engine
  FeatureCatalog catalog_;
  NotificationCenter events_;
  TravikLogger logger_{clock_};
  AppState state_;
  QString settings_file_;
};

}  // namespace travik::app::test
