// The one door from a screen to the rest of the application. Every screen
// the shell shows receives it as `required property AppServices services`
// and hands the view model what it needs from it:
//   - the core: C++ view models take `core_source()` (or a narrow interface
//     built over it) and call it at each use; it yields null while the
//     database is not open, and the view model then shows its own message.
//     No view model keeps the facade between calls.
//   - `clock()`: the application's one wall clock (C++ only), the one the
//     facade was opened with; every reading of "now" goes through it
//     (QML reads the same clock as `TravikClock`, app/ui/clock);
//   - `events`: the app-wide event bus (travik.* change notifications);
//   - `deeplinks`: the deep-link queue, for a DeeplinkConsumer;
//   - `logger`: the application log;
//   - `appState`: the selected tab, toasts, the review flag;
//   - `backend()`: the hosted backend's client (C++ only; null in tests
//     that have none);
//   - `music()`: the background music (C++ only; null in tests that have
//     none);
//   - `analytics()`: the analytics service (C++ only; null in tests that
//     have none);
//   - `system()`: the desktop hooks, widget snapshot and deck index (C++
//     only; null in tests that have none);
//   - `reminders()`: the notification service (C++ only; null in tests
//     that have none);
//   - `appLock`: the app lock, which the settings screen asks to set,
//     change and remove the PIN (null in tests that have none).
//   - `current_user_id()`: whose rows to show, read at each use ("local"
//     while signed out); `account_session()` (C++): the identity, a fresh
//     access token and the authentication events (null in tests that have
//     none); `account`: the account view model the sign-in screens share.
//   - `sync_slot()`: where the sync feature plugs in its actions (C++ only;
//     null in tests that have none).
//   - `waiting_pool()`: the application's pool for work that waits (model
//     calls and streams, web reads, sync, imports, file reads; C++ only),
//     never Qt's shared pool (`work_pools.h`);
//   - `settings_file()`: the settings file the application reads and
//     writes (the one its profile or test was given). Code that keeps a
//     setting opens this file by name; code built without services is
//     handed the name (or a store over it) by whoever builds it.
//   - `ordered_worker()`: one worker thread for core calls that must run in
//     the order they were made, also across screens (C++ only): a leaving
//     screen's last save before the next screen's load of the same rows.
//     Short calls only: each one waits for all before it.
//   - `quit()`: the application's quit (C++ only): what keeps work waiting
//     on a thread of its own ends it when `began` comes (app_quit.h).
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "app/clock/app_clock.h"
#include "app/shell/account/account_view_model.h"
#include "app/shell/account/sync_actions_slot.h"
#include "app/shell/account/account_session.h"
#include "app/shell/app_notifications.h"
#include "app/shell/app_state.h"
#include "app/shell/backend/backend_client.h"
#include "app/shell/sound/background_music_service.h"
#include "app/shell/frame/app_quit.h"
#include "app/shell/frame/deeplink_consumer.h"
#include "app/shell/frame/feature_catalog.h"
#include "app/shell/frame/work_pools.h"
#include "app/shell/lock_screen_view_model.h"
#include "app/shell/travik_logger.h"
#include "app/system/reminder_service.h"
#include "app/system/system_hooks.h"
#include "app/ui/settings_file.h"
#include "core/facade/travik_database.h"

namespace travik::app {

class AnalyticsService;

using CoreSource = std::function<std::shared_ptr<facade::TravikDatabase>()>;

class AppServices : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application hands its services to each screen")
  Q_PROPERTY(NotificationCenter* events READ events CONSTANT)
  Q_PROPERTY(DeeplinkIntents* deeplinks READ deeplinks CONSTANT)
  Q_PROPERTY(FeatureCatalog* catalog READ catalog CONSTANT)
  Q_PROPERTY(TravikLogger* logger READ logger CONSTANT)
  Q_PROPERTY(AppState* appState READ app_state CONSTANT)
  // The version texts the diagnostics show: "?" when unknown.
  Q_PROPERTY(QString shortVersion READ short_version CONSTANT)
  Q_PROPERTY(QString build READ build CONSTANT)
  Q_PROPERTY(LockScreenViewModel* appLock READ app_lock CONSTANT)
  Q_PROPERTY(AccountViewModel* account READ account CONSTANT)

 public:
  struct Parts {
    // The application's clock; a test's own (fixed or moving) in tests.
    AppClock clock;
    CoreSource core;
    NotificationCenter* events = nullptr;
    DeeplinkIntents* deeplinks = nullptr;
    FeatureCatalog* catalog = nullptr;
    TravikLogger* logger = nullptr;
    AppState* app_state = nullptr;
    QString short_version;
    QString build;
    BackendClient* backend = nullptr;
    BackgroundMusicService* music = nullptr;
    AnalyticsService* analytics = nullptr;
    system::SystemHooks* system = nullptr;
    LockScreenViewModel* lock = nullptr;
    system::ReminderService* reminders = nullptr;
    AccountSession* account_session = nullptr;
    AccountViewModel* account = nullptr;
    SyncActionsSlot* sync_slot = nullptr;
    // Null: the services keep pools of their own.
    WorkPools* pools = nullptr;
    // Null: the services keep a quit of their own, which nothing begins.
    AppQuit* quit = nullptr;
    // Empty: the standard file, <config>/Travik/settings.ini.
    QString settings_file;
  };

  // Every pointer must outlive this object.
  explicit AppServices(Parts parts, QObject* parent = nullptr) : QObject(parent), parts_(std::move(parts)) {
    if (!parts_.pools) {
      own_pools_ = std::make_unique<WorkPools>();
      parts_.pools = own_pools_.get();
    }
    if (!parts_.quit) parts_.quit = &own_quit_;
  }

  const CoreSource& core_source() const { return parts_.core; }
  const AppClock& clock() const { return parts_.clock; }
  NotificationCenter* events() const { return parts_.events; }
  DeeplinkIntents* deeplinks() const { return parts_.deeplinks; }
  FeatureCatalog* catalog() const { return parts_.catalog; }
  TravikLogger* logger() const { return parts_.logger; }
  AppState* app_state() const { return parts_.app_state; }
  BackendClient* backend() const { return parts_.backend; }
  BackgroundMusicService* music() const { return parts_.music; }
  AnalyticsService* analytics() const { return parts_.analytics; }
  system::SystemHooks* system() const { return parts_.system; }
  LockScreenViewModel* app_lock() const { return parts_.lock; }
  system::ReminderService* reminders() const { return parts_.reminders; }
  AccountSession* account_session() const { return parts_.account_session; }
  AccountViewModel* account() const { return parts_.account; }
  SyncActionsSlot* sync_slot() const { return parts_.sync_slot; }
  QString settings_file() const {
    return parts_.settings_file.isEmpty() ? ui::standard_settings_file() : parts_.settings_file;
  }
  QThreadPool* waiting_pool() const { return parts_.pools->waiting(); }
  QThreadPool* ordered_worker() const { return parts_.pools->ordered(); }
  AppQuit* quit() const { return parts_.quit; }
  std::string current_user_id() const {
    return parts_.account_session ? parts_.account_session->user_id() : std::string(kLocalUserId);
  }
  QString short_version() const { return parts_.short_version.isEmpty() ? "?" : parts_.short_version; }
  QString build() const { return parts_.build.isEmpty() ? "?" : parts_.build; }

 private:
  Parts parts_;
  AppQuit own_quit_;
  // Last: its destruction waits for the calls still queued (a last save).
  std::unique_ptr<WorkPools> own_pools_;
};

// The user whose rows a view model reads and writes: "local" when it has
// no services (a view model built alone in a test).
inline std::string current_user_id_of(const AppServices* services) {
  return services ? services->current_user_id() : std::string(kLocalUserId);
}

// The settings file a view model keeps its settings in: the standard file
// when it has no services (a view model built alone in a test).
inline QString settings_file_of(const AppServices* services) {
  return services ? services->settings_file() : ui::standard_settings_file();
}

}  // namespace travik::app
