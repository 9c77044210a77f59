// The application object: owns the shell's services, runs the one-time
// steps and the start-up task, and carries the hooks of the main window
// (first shown, becoming active, opened URLs). QML reaches everything
// through it.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QSettings>
#include <QUrl>
#include <memory>

#include "app/clock/app_clock.h"
#include "app/clock/local_day_timer.h"
#include "app/shell/account/account_service.h"
#include "app/shell/account/sync_actions_slot.h"
#include "app/shell/account/google_sign_in.h"
#include "app/shell/account/review_deck_seeder.h"
#include "app/shell/account/account_view_model.h"
#include "app/shell/account/secret_store.h"
#include "app/shell/analytics_service.h"
#include "app/shell/app_notifications.h"
#include "app/shell/app_state.h"
#include "app/shell/tabs/bar_figures.h"
#include "app/shell/updates/app_update_checker.h"
#include "app/shell/backend/backend_client.h"
#include "app/shell/sound/background_music_service.h"
#include "app/shell/backend/backend_config.h"
#include "app/shell/lock/biometric_unlock.h"
#include "app/shell/links/deferred_deeplink_queue.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/work_pools.h"
#include "app/shell/lock_screen_view_model.h"
#include "app/shell/main_thread_post.h"
#include "app/shell/links/opened_file_copy.h"
#include "app/shell/lock/pin_keychain.h"
#include "app/shell/lock/pin_lockout.h"
#include "app/shell/sound/shared_sound_effects.h"
#include "app/shell/account/sign_in_state.h"
#include "app/shell/travik_core.h"
#include "app/shell/travik_logger.h"
#include "app/shell/updates/updater_service.h"
#include "app/system/reminder_service.h"
#include "app/ui/clock/travik_clock.h"

namespace travik::app {

struct AppPaths {
  QString data_dir;  // ~/.local/share/Travik
  QString settings_file;
  QString config_file;  // travik.json
  QString temp_dir;
  QString program_path;
  // The user's systemd unit folder for reminder timers; empty (no user
  // manager, and in tests) keeps reminders in the running application.
  QString reminder_units_dir;

  static AppPaths standard();
};

class TravikApp : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the process has one application object")
  Q_PROPERTY(AppState* appState READ app_state CONSTANT)
  Q_PROPERTY(TravikLogger* logger READ logger CONSTANT)
  Q_PROPERTY(AppServices* services READ services CONSTANT)
  Q_PROPERTY(QObject* updateChecker READ update_checker CONSTANT)
  Q_PROPERTY(QObject* signIn READ sign_in CONSTANT)
  Q_PROPERTY(NotificationCenter* notifications READ notifications CONSTANT)
  Q_PROPERTY(LockScreenViewModel* lock READ lock CONSTANT)
  Q_PROPERTY(bool onboardingCompleted READ onboarding_completed NOTIFY onboardingCompletedChanged)
  // The tour shows once the first run is complete and it has not been seen.
  Q_PROPERTY(bool showsTour READ shows_tour NOTIFY tourSeenChanged)
  Q_PROPERTY(QString databaseErrorMessage READ database_error_message NOTIFY databaseErrorChanged)

 public:
  static constexpr const char* kRunningBuild = "1";

  // `clock` is the application's one wall clock: the facade opens on it,
  // the services hand it to every screen and QML reads it (`qml_clock()`);
  // the program gives AppClock::system(), a test its own. `pin_keychain`
  // keeps the app lock's PIN; the default is the desktop's keychain.
  // `lock_clock` times its lockouts (elapsed time); the default is the
  // system's.
  TravikApp(AppPaths paths, const UiScreenRequest& launch, AppClock clock,
            std::unique_ptr<PinKeychain> pin_keychain = nullptr, QObject* parent = nullptr,
            std::unique_ptr<LockClock> lock_clock = nullptr);
  ~TravikApp() override;

  AppState* app_state() { return &state_; }
  TravikLogger* logger() { return &logger_; }
  AppUpdateChecker* update_checker() { return update_checker_.get(); }
  SignInState* sign_in() { return &sign_in_; }
  NotificationCenter* notifications() { return &notifications_; }
  LockScreenViewModel* lock() { return lock_.get(); }
  BackgroundMusicService& music() { return music_; }
  TravikCore& core() { return core_; }
  DeferredDeeplinkQueue& deeplinks() { return deeplinks_; }
  FeatureCatalog& catalog() { return catalog_; }
  AppServices* services() { return services_.get(); }
  // The clock the window's engine gives its views (TravikClock).
  ui::TravikClock& qml_clock() { return qml_clock_; }
  AccountService* account() { return account_.get(); }
  QSettings& settings() { return settings_; }

  bool onboarding_completed() const;
  bool shows_tour() const;
  // The first run and the tour are behind, its reminder step was never
  // answered (a first run from before that step) and no screenshot is made:
  // showing the window asks for notification permission.
  bool asks_reminders_on_show() const;
  bool backend_configured() const { return config_.backend_configured(); }
  QString database_error_message() const;

  // Starts the start-up task, called once right after construction: the
  // database opens on a worker while the loading screen shows (`isLoading`
  // of the app state), which ends when it has opened or failed.
  void run_startup();
  QString database_path() const;
  QString media_path() const;
  // The published plugin revocation list; empty while the online service
  // is not configured.
  QString revocation_list_url() const;

  // The start-up task's steps again, after a failed open: the folders and
  // the plugins too, so a retry after a folder that could not be made never
  // opens a library without its media folder or its plugins.
  Q_INVOKABLE void retryDatabaseOpen();
  Q_INVOKABLE void continueWithoutData();
  // The first run is over: completed, the tour counts as seen, the
  // first-run welcome (once per installation).
  Q_INVOKABLE void completeOnboarding();
  // The tour again (0 under "travik.tour.version.seen"), or closed (1).
  Q_INVOKABLE void replayTour();
  Q_INVOKABLE void dismissTour();
  // The tour finished or skipped: seen, and then notifications are asked
  // for (not in screenshot mode), so reminders start now rather than at the
  // next start.
  Q_INVOKABLE void finishTour();
  // The add-widget prompt, asked when the window shows once the first run
  // and the tour are behind: true (once per installation) to offer it now.
  Q_INVOKABLE bool askAddWidgetPrompt();
  // Its "Don't show again"; its steps, in order.
  Q_INVOKABLE void declineAddWidgetPrompt();
  Q_INVOKABLE QStringList addWidgetPromptSteps() const;
  // The window shows: analytics, queued links, music, reminders, and the
  // notification permission when asks_reminders_on_show().
  Q_INVOKABLE void windowDidAppear();
  Q_INVOKABLE void handleActiveChanged(bool active);
  Q_INVOKABLE void checkForUpdates();
  Q_INVOKABLE void updateLater();
  Q_INVOKABLE void closeImport();
  // The import sheet is done with `path`: a private copy made by the
  // application is removed; the learner's own files are never touched.
  Q_INVOKABLE void releaseImportFile(const QString& path);
  Q_INVOKABLE void openUrl(const QUrl& url);
  // The window was closed: the application's quit begins (`app_quit()`,
  // app_quit.h) and the application ends (quitRequested; the program's
  // loop answers it).
  Q_INVOKABLE void quit();
  AppQuit* app_quit() { return &quit_; }
  // A reminder timer fired while this instance runs.
  void deliver_reminder(const QString& id);
  void handle_browsing_url(const QUrl& url);

 signals:
  void onboardingCompletedChanged();
  void tourSeenChanged();
  void databaseErrorChanged();
  void quitRequested();

 private:
  void make_account();
  void run_one_time_steps();
  void purge_legacy_provider_keys();
  void report_install_once();
  // What the start-up task's worker found.
  struct Startup {
    QString folder_error;  // the media folder could not be made
    TravikCore::Opened opened;
    bool has_decks = false;
  };
  void open_database(bool at_start);
  void finish_open(Startup startup, bool at_start);
  void complete_onboarding_for_existing_decks();
  void replay_onboarding();
  void load_music_settings();
  void start_reminders();
  bool ready_for_deeplinks() const;
  // Copies a deck file opened with the application; the copy becomes the
  // pending import once it is made (a warning toast when it cannot be).
  void open_deck_file(const QString& path);
  void connect_opened_copies();

  // First: destroyed last, its destruction waits for the work still running.
  WorkPools pools_;
  AppQuit quit_;
  const AppClock clock_;
  // Says when the clock's local day changes, to the views and on the bus.
  LocalDayTimer local_day_;
  ui::TravikClock qml_clock_;
  AppPaths paths_;
  QSettings settings_;
  BackendConfig config_;
  TravikLogger logger_;
  AppState state_;
  // Deck files opened with the application are imported from private
  // copies made off the main thread; request number -> the opened name.
  OpenedFileCopy opened_copies_;
  QHash<std::uint64_t, QString> opened_names_;
  TravikCore core_;
  std::unique_ptr<PinKeychain> pin_keychain_;
  std::unique_ptr<LockClock> lock_clock_;
  std::unique_ptr<BiometricUnlock> biometrics_;  // fprintd on the system bus
  std::unique_ptr<LockScreenViewModel> lock_;
  BackgroundMusicService music_;
  std::unique_ptr<SharedSoundEffects> sound_effects_;
  NotificationCenter notifications_;
  DeferredDeeplinkQueue deeplinks_;
  DeeplinkIntents deeplink_intents_{deeplinks_};
  FeatureCatalog catalog_;
  std::unique_ptr<AppServices> services_;
  BackendClient backend_;
  AnalyticsService analytics_;
  SignInState sign_in_;
  std::unique_ptr<AppUpdateChecker> update_checker_;
  std::unique_ptr<UpdaterService> updater_;
  std::unique_ptr<system::SystemHooks> system_hooks_;
  std::unique_ptr<system::DesktopNotifier> notifier_;
  std::unique_ptr<system::ReminderService> reminders_;
  // The account: the session in the desktop's keychain, the identity every
  // screen reads, and the view model the sign-in screens share.
  std::unique_ptr<SecretStore> account_secrets_;
  std::unique_ptr<GoogleSignIn> google_;
  std::unique_ptr<ReviewDeckSeeder> review_deck_seeder_;
  std::unique_ptr<AccountService> account_;
  SystemAccountClock account_clock_{clock_};
  SyncActionsSlot sync_slot_;
  std::unique_ptr<AccountViewModel> account_view_model_;
  // The navigation bar's streak and gems follow the signed-in user.
  std::unique_ptr<BarFigures> bar_figures_;
  MainThreadPost post_;
};

}  // namespace travik::app
