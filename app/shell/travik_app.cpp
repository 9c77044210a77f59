/*
 * Builds the application's long-lived objects, connects them and steers them from start to quit.
 * The constructor creates everything that can exist without a database; run_startup() then opens
 * the database on a worker, and finish_open() adopts the result and lets the lock, account and
 * waiting links carry on. Many parts therefore reach the database through callbacks that ask core_
 * at the moment of use and may get null. Onboarding and tour progress live in settings_, and the
 * change signals are emitted after the values are written. Links to decks and friends queue in
 * deeplinks_ until ready_for_deeplinks() holds.
 */
#include "app/shell/travik_app.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QUrlQuery>
#include <cstdio>

#include "app/shell/backend/bounded_reply.h"
#include "app/shell/folder_creation.h"
#include "app/shell/lock/fprintd_biometrics.h"
#include "app/shell/reminder_lines.h"
#include "app/shell/account/google_sign_in.h"
#include "app/shell/account/keychain_secret_store.h"
#include "app/shell/lock/secret_service_keychain.h"
#include "app/shell/links/url_route.h"
#include "app/system/add_widget_prompt.h"
#include "app/system/sound/pcm_loop_player.h"
#include "app/system/widget_refresh_signal.h"
#include "app/ui/artwork/review_artwork.h"
#include "app/ui/settings_file.h"
#include "widgets/shared/legacy_migration.h"

namespace travik::app {
namespace {

constexpr const char* kOnboardingCompleted = "travik.onboarding.completed";
constexpr const char* kTourVersionSeen = "travik.tour.version.seen";
// shows_tour() compares the stored version with this one, so raising it to 2 would show the tour
// again to learners who have 1 stored.
constexpr int kTourVersion = 1;
constexpr const char* kPurgeDone = "byok_keychain_purged_v1";
constexpr const char* kAiProvider = "ai_provider";
constexpr const char* kInstallLogged = "travik.analytics.installLogged";

// The newest published release of the direct-download channel.
AppUpdateChecker::Fetch release_fetch(BackendClient& backend) {
  // The callable holds a reference, so the backend must outlive whoever keeps it.
  return [&backend](AppUpdateChecker::Answer answer) {
    backend.select("app_releases", latest_release_query(), std::move(answer));
  };
}

UpdaterService::FetchFeed feed_fetch(QObject* owner) {
  // One manager serves every fetch. The callable keeps a plain pointer to it and must not run once
  // `owner` is gone.
  auto* network = new QNetworkAccessManager(owner);  // owned by `owner`
  return [network](const QUrl& url, UpdaterService::Answer answer) {
    // The feed is a small signed JSON text: the default bounds hold it.
    const ReplyLimits limits;
    QNetworkRequest request(url);
    bound_request(request, limits);
    read_bounded(network->get(request), limits, network, std::move(answer));
  };
}

}  // namespace

AppPaths AppPaths::standard() {
  AppPaths paths;
  paths.data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // TravikApp is built from the finished paths, so its logger_ cannot be used for this message.
  if (paths.data_dir.isEmpty()) {
    std::printf("[TravikApp] data folder lookup returned empty; falling back to ~/.local/share/Travik\n");
    paths.data_dir = QDir::homePath() + "/.local/share/Travik";
  }
  QString config_dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  paths.settings_file = ui::standard_settings_file();
  paths.config_file = config_dir + "/travik.json";
  paths.temp_dir = QDir::tempPath();
  paths.program_path = QCoreApplication::applicationFilePath();
  // Without a user manager the folder stays empty, which start_reminders() takes as the sign to
  // create no systemd timers.
  if (system::SystemdReminderTimers::user_manager_running())
    paths.reminder_units_dir = system::SystemdReminderTimers::default_units_dir();
  return paths;
}

// A null pin_keychain or lock_clock selects the system's own. The callbacks handed to members in
// this list look up core_, account_ and lock_ when they are called, not when they are stored:
// sign_in_, for one, is set up before make_account() has filled account_, so none of its callbacks
// may run until then.
TravikApp::TravikApp(AppPaths paths, const UiScreenRequest& launch, AppClock clock,
                     std::unique_ptr<PinKeychain> pin_keychain, QObject* parent, std::unique_ptr<LockClock> lock_clock)
    : QObject(parent),
      clock_(std::move(clock)),
      local_day_(clock_),
      qml_clock_(clock_, local_day_),
      paths_(std::move(paths)),
      settings_(paths_.settings_file, QSettings::IniFormat),
      config_(load_backend_config(paths_.config_file)),
      logger_(clock_),
      state_(launch),
      opened_copies_(paths_.temp_dir),
      core_(settings_, &logger_),
      pin_keychain_(pin_keychain ? std::move(pin_keychain) : std::make_unique<SecretServiceKeychain>()),
      lock_clock_(lock_clock ? std::move(lock_clock) : std::make_unique<SystemLockClock>()),
      biometrics_(std::make_unique<FprintdBiometrics>(QDBusConnection::systemBus())),
      lock_(std::make_unique<LockScreenViewModel>(
          *pin_keychain_, settings_, [this] { return core_.db(); }, *lock_clock_, log_writer(&logger_, LogLevel::error),
          nullptr, pools_.waiting())),
      music_(BackgroundMusicService::Parts{.player = std::make_unique<system::PcmLoopPlayer>(),
                                           .log = error_line_writer(&logger_, "BackgroundMusicService::play")}),
      deeplinks_([this] { return ready_for_deeplinks(); }),
      backend_(config_),
      analytics_(settings_, backend_, deeplinks_),
      sign_in_(
          [this](const QUrl& url, std::function<void(QString)> done) {
            // A refused callback (a fragment, no code) leaves the sign-in waiting.
            if (account_->complete_web_sign_in(url)) return done({});
            // The flow is begun again just while the account still waits for its callback. The
            // caller gets an error text in both cases; an empty string, as passed above, means
            // success.
            if (account_->web_sign_in_pending()) sign_in_.begin();
            done("a sign-in callback was refused");
          },
          error_line_writer(&logger_, "SignInState::accept_callback")) {
  lock_->use_biometrics(*biometrics_);
  // One measured clock of the backend for the account and every sync run.
  backend_.set_server_clock(std::make_shared<ServerClock>(clock_));
  // Comes after set_server_clock(), because the account view model built in here takes the plain
  // pointer from backend_.server_clock() once.
  make_account();
  system_hooks_ = std::make_unique<system::SystemHooks>(
      system::WidgetSnapshotWriter({
          .clock = clock_,
          .message = mascot_widget_line(paths_.settings_file, clock_),
          .log_error = log_writer(&logger_, LogLevel::error),
          .refresh = &system::send_widget_refresh,
      }),
      system::DeckSearchIndex(QDir(paths_.data_dir).filePath("deck-search-index.json")));
  start_reminders();
  // The services receive plain pointers, so the system hooks, the reminders and the account must
  // have been built by now. The database is handed over as a callback instead, since none is open
  // yet and a retry can bring one later.
  services_ = std::make_unique<AppServices>(AppServices::Parts{
      .clock = clock_,
      .core = [this] { return core_.db(); },
      .events = &notifications_,
      .deeplinks = &deeplink_intents_,
      .catalog = &catalog_,
      .logger = &logger_,
      .app_state = &state_,
      .short_version = QCoreApplication::applicationVersion(),
      .build = kRunningBuild,
      .backend = &backend_,
      .music = &music_,
      .analytics = &analytics_,
      .system = system_hooks_.get(),
      .lock = lock_.get(),
      .reminders = reminders_.get(),
      .account_session = account_.get(),
      .account = account_view_model_.get(),
      .sync_slot = &sync_slot_,
      .pools = &pools_,
      .quit = &quit_,
      .settings_file = paths_.settings_file,
  });
  // The open database's model calls end with the quit; a database opened
  // after it (a start-up still under way) is never adopted.
  connect(&quit_, &AppQuit::began, this, [this] {
    if (const auto db = core_.db()) db->stop_ai_calls();
  });
  // Two separate paths to an update: update_checker_ queries app_releases through the backend when
  // the window becomes active, while updater_ reads its feed for checkForUpdates() and reports the
  // outcome as a toast.
  update_checker_ = std::make_unique<AppUpdateChecker>(kRunningBuild, release_fetch(backend_));
  updater_ = std::make_unique<UpdaterService>(config_, kRunningBuild, feed_fetch(this),
                                              [](const QUrl& url) { QDesktopServices::openUrl(url); });
  connect(updater_.get(), &UpdaterService::checkFinished, &state_, &AppState::showToast);
  if (!config_.problem.isEmpty()) logger_.error(config_.problem, "load_backend_config");
  // The conditions are independent rather than an else chain, because one name can need several
  // reactions: the end of a review session both reschedules the reminders and refreshes the bar.
  connect(&notifications_, &NotificationCenter::posted, this, [this](const QString& name, const QVariantMap&) {
    if (name == notification_name::notificationTapped) state_.set_selected_tab(NavigationItem::dashboard);
    if (name == notification_name::reviewSessionCompleted) reminders_->reschedule_all();
    // The bar's streak and gems change with a session's end and a new day.
    if (name == notification_name::reviewSessionCompleted || name == notification_name::localDayChanged) {
      // bar_figures_ is created further down in the constructor, after this connection exists,
      // hence the check.
      if (bar_figures_) bar_figures_->refresh();
    }
    if (name == notification_name::onboardingReplayRequested) replay_onboarding();
    if (name == notification_name::tourReplayRequested) replayTour();
    if (name == notification_name::updateCheckRequested) checkForUpdates();
  });
  // database_error_message() is derived from the state's error text, so a change there is passed
  // on as a change of the message.
  connect(&state_, &AppState::errorChanged, this, &TravikApp::databaseErrorChanged);
  // A locked screen is one of the things that hold links back, so each change of the lock's state
  // gives the queue another try.
  connect(lock_.get(), &LockScreenViewModel::isUnlockedChanged, this, [this] { deeplinks_.flush(); });
  connect_opened_copies();
  state_.mascot()->connect_core([this] { return core_.db(); }, clock_, log_writer(&logger_, LogLevel::error),
                                QCoreApplication::applicationVersion(), pools_.waiting());
  state_.mascot()->set_user_source([this] { return account_->user_id(); });
  bar_figures_ = std::make_unique<BarFigures>(
      state_, *account_, [this] { return core_.db(); }, log_writer(&logger_, LogLevel::error));
  connect(&local_day_, &LocalDayTimer::dayChanged, this,
          [this] { notifications_.post(notification_name::localDayChanged); });
  // Has to follow the creation of updater_, which one of the steps uses to write the diagnostics.
  run_one_time_steps();
  load_music_settings();
  sound_effects_ = std::make_unique<SharedSoundEffects>(paths_.settings_file, ui::kReviewArtFolder,
                                                        error_line_writer(&logger_, "QtEffectPlayer::load"));
}

// The music's four settings as the settings screen stored them; the music
// service keeps later changes in the same file.
void TravikApp::load_music_settings() { music_.use_settings_file(paths_.settings_file); }

// Reminders through the desktop's notification server; the repeating kinds
// on the user's systemd timers when a user manager runs them.
void TravikApp::start_reminders() {
  notifier_ = std::make_unique<system::DesktopNotifier>();
  const ReminderLines lines = mascot_reminder_lines(paths_.settings_file, clock_);
  const LogWriter log_error = log_writer(&logger_, LogLevel::error);
  // Stays null when there is no units folder, and the reminder service is then given no timers.
  std::shared_ptr<system::ReminderTimers> timers;
  if (!paths_.reminder_units_dir.isEmpty()) {
    // As a child of this object the queue is deleted by QObject's destructor, after the members.
    // The plain pointer in the lambda below thus stays valid while reminders_ is being destroyed.
    auto* systemctl = new system::SystemctlQueue(log_error, this);
    timers = std::make_shared<system::SystemdReminderTimers>(system::SystemdReminderTimers::Parts{
        .units_dir = paths_.reminder_units_dir,
        .program = paths_.program_path,
        .systemctl = [systemctl](const QStringList& arguments) { systemctl->run(arguments); },
        .log_error = log_error,
    });
  }
  reminders_ = std::make_unique<system::ReminderService>(
      system::ReminderService::Parts{
          .clock = clock_,
          .settings_file = paths_.settings_file,
          .line = lines.line,
          .milestone_line = lines.milestone_line,
          .sound_file = system::notification_sound(paths_.data_dir, "travik_notif.wav"),
          .welcome_sound_file = system::notification_sound(paths_.data_dir, "travik_notif_welcome.wav"),
          .log_error = log_error,
          .pending_file = system::pending_reminders_file(paths_.data_dir),
          .timers = std::move(timers),
      },
      *notifier_);
  // A tap is posted to the notification center instead of being handled here; the handler
  // connected in the constructor then selects the dashboard.
  connect(reminders_.get(), &system::ReminderService::tapped, this,
          [this] { notifications_.post(notification_name::notificationTapped); });
  if (!notifier_->available())
    logger_.info("No desktop notification server: reminders are not shown", "TravikApp::start_reminders");
}

void TravikApp::deliver_reminder(const QString& id) { reminders_->deliver(id); }

TravikApp::~TravikApp() {
  // A closed screen's last writes (a left session's day, a settings save)
  // may still wait on the ordered worker: they land while the database is
  // open, before the members below start to go.
  pools_.ordered()->waitForDone();
}

void TravikApp::run_one_time_steps() {
  purge_legacy_provider_keys();
  // Before the first window and before the dashboard writes a snapshot.
  widgets::migrate_legacy_defaults_if_needed(settings_);
  updater_->write_diagnostics(paths_.data_dir, paths_.program_path);
  report_install_once();
}

// Older versions kept provider keys elsewhere; this version only offers the
// local provider until the AI settings choose again.
void TravikApp::purge_legacy_provider_keys() {
  // The flag limits this to one run, so a provider chosen later is left alone. On that run a
  // stored value other than "ollama" is replaced, while a missing key stays missing.
  if (settings_.value(kPurgeDone, false).toBool()) return;
  if (settings_.contains(kAiProvider) && settings_.value(kAiProvider).toString() != "ollama") {
    settings_.setValue(kAiProvider, "ollama");
  }
  settings_.setValue(kPurgeDone, true);
}

void TravikApp::report_install_once() {
  // The flag is set as soon as track() returns, without looking at the outcome, so later starts do
  // not report the install again.
  if (settings_.value(kInstallLogged, false).toBool()) return;
  analytics_.track("app_install");
  settings_.setValue(kInstallLogged, true);
}

// The stored tour version is untouched, but shows_tour() and ready_for_deeplinks() both turn false
// until onboarding is completed again.
void TravikApp::replay_onboarding() {
  settings_.setValue(kOnboardingCompleted, false);
  emit onboardingCompletedChanged();
}

bool TravikApp::onboarding_completed() const { return settings_.value(kOnboardingCompleted, false).toBool(); }

// The learner needs to know which file failed to find it, back it up or
// free space beside it.
QString TravikApp::database_error_message() const {
  QString message = state_.error();
  // Covers the case where no error text is set, so the message always has a first sentence before
  // the file's path.
  if (message.isEmpty()) message = "The database could not be opened. The app will run with limited functionality.";
  return message + "\n\nDatabase file: " + QDir::toNativeSeparators(QDir(paths_.data_dir).filePath("travik.db"));
}

QString TravikApp::database_path() const { return QDir(paths_.data_dir).filePath("travik.db"); }

QString TravikApp::media_path() const { return QDir(paths_.data_dir).filePath("media"); }

QString TravikApp::revocation_list_url() const { return config_.backend_url(kRevocationListPath); }

void TravikApp::run_startup() { open_database(true); }

// The start-up task, and "Retry" after a failed open: the folders, the
// database and its plugins, and whether it already holds decks, on a worker
// behind the loading screen; then, here, the lock's state, the revocation
// refresh and the end of the loading screen.
void TravikApp::open_database(bool at_start) {
  state_.set_loading(true);
  state_.set_error({});
  // The paths, the open settings and the user id are read here, before the job starts, so the
  // worker does not read account_ or core_ while this thread may be changing them. Through `this`
  // the worker itself uses logger_; the call to finish_open() is posted back.
  pools_.waiting()->start([db_path = database_path(), media = media_path(), clock = clock_,
                           settings = core_.open_settings(), user = account_->user_id(), post = post_.poster(), this,
                           at_start] {
    Startup startup;
    // The media folder comes first, and if it cannot be created, the database is not tried at all.
    // The reason travels back as folder_error.
    if (const auto reason = create_folder(media)) {
      startup.folder_error = "The folder \"" + media + "\" could not be created: " + *reason;
    } else {
      startup.opened = TravikCore::open(db_path, media, clock, settings, &logger_);
      if (startup.opened.db) {
        auto dashboard = startup.opened.db->get_dashboard_data(user);
        // A dashboard that cannot be read counts as having no decks, which leaves the onboarding
        // flag as it was.
        startup.has_decks = dashboard && !dashboard->decks.empty();
      }
    }
    // Dropped once this object is gone, so `this` is alive when it runs.
    post([this, startup = std::move(startup), at_start]() mutable { finish_open(std::move(startup), at_start); });
  });
}

void TravikApp::finish_open(Startup startup, bool at_start) {
  if (quit_.begun()) return;  // nothing starts any more; the database closes as `startup` goes
  // core_ adopts nothing in this case, and loading ends so that the error can take the place of
  // the loading screen.
  if (!startup.folder_error.isEmpty()) {
    state_.set_error(startup.folder_error);
    state_.set_loading(false);
    return;
  }
  core_.adopt(std::move(startup.opened));
  // A failed open does not end the method: the error is set and the steps below still run, so the
  // loading screen goes away and the application can be used without data.
  if (!core_.initialization_error().isEmpty()) state_.set_error(core_.initialization_error());
  // The lock's state is kept in the database: ask again now it is open.
  lock_->refreshPinConfigured();
  core_.refresh_revocations(revocation_list_url());
  // Done before the flush at the end, because ready_for_deeplinks() refuses links while onboarding
  // is incomplete.
  if (startup.has_decks) complete_onboarding_for_existing_decks();
  state_.set_loading(false);
  if (at_start) account_->start();
  deeplinks_.flush();  // links opened with the application waited for the database
}

// The order follows the references: AccountService needs *account_secrets_, and the view model
// needs account_.get(). The seeder and the account refer to each other, which works because both
// sides go through lambdas: current_user reads account_ and after_session calls
// review_deck_seeder_ when invoked, by which time both exist.
void TravikApp::make_account() {
  account_secrets_ = std::make_unique<KeychainSecretStore>();
  review_deck_seeder_ = std::make_unique<ReviewDeckSeeder>(
      config_.review_deck_account_id, config_.review_deck_sha256, backend_, settings_,
      ReviewDeckSeeder::Hooks{
          .core = [this] { return core_.db(); },
          .current_user = [this] { return QString::fromStdString(account_->user_id()); },
          .log_info = log_writer(&logger_, LogLevel::info),
          .log_error = log_writer(&logger_, LogLevel::error),
          .temp_dir = paths_.temp_dir,
      });
  AccountService::Hooks hooks{
      .core = [this] { return core_.db(); },
      .events = &notifications_,
      .log_info = log_writer(&logger_, LogLevel::info),
      .log_error = log_writer(&logger_, LogLevel::error),
      .clock = clock_,
      .open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); },
      .after_session = [this](const QString& user_id) { review_deck_seeder_->seed_if_needed(user_id); },
      .wait_to_retry = {},  // real timers
  };
  account_ = std::make_unique<AccountService>(backend_, *account_secrets_, settings_, std::move(hooks));
  // Google sign-in needs its client id and a configured backend. If either is missing, google_
  // stays null and the account is given no Google flow, so the lambdas below never meet a null
  // pointer.
  if (!config_.google_client_id.isEmpty() && config_.backend_configured()) {
    google_ = std::make_unique<GoogleSignIn>(
        GoogleSignInConfig{.client_id = config_.google_client_id, .client_secret = config_.google_client_secret},
        [](const QUrl& url) { QDesktopServices::openUrl(url); });
    account_->set_google_flow([this](GoogleSignIn::Done done) { google_->start(std::move(done)); },
                              [this] { google_->cancel(); });
  }
  account_view_model_ = std::make_unique<AccountViewModel>(AccountViewModel::Parts{
      .session = account_.get(),
      .actions = account_.get(),
      .sync = &sync_slot_,
      .settings = &settings_,
      .sign_in = &sign_in_,
      .clock = &account_clock_,
      .log_error = log_writer(&logger_, LogLevel::error),
      .web_domain = config_.web_domain,
      .open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); },
      .server_clock = backend_.server_clock().get(),
  });
}

// Marks onboarding as done but leaves the tour version alone. A learner with decks and no stored
// version therefore still gets the tour, since 0 is below kTourVersion, and for that reason the
// tour signal is emitted too.
void TravikApp::complete_onboarding_for_existing_decks() {
  if (onboarding_completed()) return;
  settings_.setValue(kOnboardingCompleted, true);
  emit onboardingCompletedChanged();
  emit tourSeenChanged();
}

void TravikApp::retryDatabaseOpen() { open_database(false); }

// Clears the message without opening anything. While core_.db() is null, ready_for_deeplinks()
// stays false.
void TravikApp::continueWithoutData() { state_.set_error({}); }

// Also stores the tour version, so the tour does not follow a completed onboarding, unlike in
// complete_onboarding_for_existing_decks(). Both values are written before the signals, so a
// listener that asks again reads the new state.
void TravikApp::completeOnboarding() {
  settings_.setValue(kOnboardingCompleted, true);
  settings_.setValue(kTourVersionSeen, kTourVersion);
  // The welcome chime is the notification's own sound.
  reminders_->fire_first_login_welcome_if_needed({});
  // A sign-in made during the first run finishes with it.
  account_view_model_->finishPendingSignIn();
  emit onboardingCompletedChanged();
  emit tourSeenChanged();
}

// A missing version reads as 0 and shows the tour, a stored 1 does not. Before onboarding is
// complete the answer is false whatever is stored.
bool TravikApp::shows_tour() const {
  return onboarding_completed() && settings_.value(kTourVersionSeen, 0).toInt() < kTourVersion;
}

// Storing 0 makes the version look unseen. If onboarding is still incomplete, shows_tour() remains
// false until it is done.
void TravikApp::replayTour() {
  settings_.setValue(kTourVersionSeen, 0);
  emit tourSeenChanged();
}

void TravikApp::dismissTour() {
  settings_.setValue(kTourVersionSeen, kTourVersion);
  emit tourSeenChanged();
}

// Finishing the tour differs from dismissing it in one way: it goes on to ask about reminders,
// except in screenshot mode.
void TravikApp::finishTour() {
  dismissTour();
  if (!state_.screenshot_mode()) reminders_->request_authorization_if_needed({});
}

// The prompt waits its turn behind onboarding and the tour. The facts are passed as a callback, so
// they are not read when this early return is taken.
bool TravikApp::askAddWidgetPrompt() {
  if (!onboarding_completed() || shows_tour()) return false;
  return system::should_present_add_widget_prompt(settings_,
                                                  [this] { return system::read_widget_prompt_facts(clock_); });
}

void TravikApp::declineAddWidgetPrompt() { system::decline_add_widget_prompt(settings_); }

QStringList TravikApp::addWidgetPromptSteps() const { return system::add_widget_prompt_steps(); }

// Nothing behind the lock acts before it opens.
bool TravikApp::ready_for_deeplinks() const {
  return core_.db() != nullptr && onboarding_completed() && lock_->is_unlocked();
}

// A stored version of 0 means the tour is unseen or being replayed; the question is then left to
// finishTour(), which asks at its end. With version 1 stored and the priming key unset, the window
// asks as it appears.
bool TravikApp::asks_reminders_on_show() const {
  return !state_.screenshot_mode() && onboarding_completed() && settings_.value(kTourVersionSeen, 0).toInt() > 0 &&
         !settings_.value(system::kReminderPrimingSeenKey, false).toBool();
}

void TravikApp::windowDidAppear() {
  analytics_.track("session_started");
  deeplinks_.flush();
  reminders_->register_once();
  if (asks_reminders_on_show()) reminders_->request_authorization_if_needed({});
  music_.start_if_enabled();
}

void TravikApp::handleActiveChanged(bool active) {
  // Going inactive just pauses the music. Everything below runs on each return to the window, so
  // the calls made here must bear being repeated.
  if (!active) {
    music_.pause_for_background();
    return;
  }
  analytics_.track("session_started");
  update_checker_->check(false);
  deeplinks_.flush();
  music_.resume_after_background();
  reminders_->reschedule_all();
}

void TravikApp::checkForUpdates() { updater_->checkForUpdates(); }
void TravikApp::updateLater() { update_checker_->dismiss(); }
void TravikApp::closeImport() { state_.set_pending_import({}); }

void TravikApp::quit() {
  // A second call skips the sync but still emits quitRequested(), so asking again can finish a
  // quit that was held up.
  if (!quit_.begun()) settings_.sync();  // on disk before anything can hold the way out
  quit_.begin();
  emit quitRequested();
}
void TravikApp::releaseImportFile(const QString& path) {
  // The file is removed only if forget_import_copy() returns true; with any other path nothing on
  // disk is touched.
  if (state_.forget_import_copy(path)) opened_copies_.remove(path);
}

void TravikApp::open_deck_file(const QString& path) {
  // The original file name waits under the request number that copy() returns. The signals must
  // therefore arrive after copy() has returned: one emitted from inside it would find no name yet,
  // and the entry inserted afterwards would stay behind.
  opened_names_.insert(opened_copies_.copy(path), QFileInfo(path).fileName());
}

// Each outcome takes the request's entry out of opened_names_, so the table holds just the copies
// still under way.
void TravikApp::connect_opened_copies() {
  connect(&opened_copies_, &OpenedFileCopy::copied, this, [this](std::uint64_t request, const QString& copy) {
    state_.offer_opened_copy(copy, opened_names_.take(request));
  });
  connect(&opened_copies_, &OpenedFileCopy::failed, this, [this](std::uint64_t request, const QString& reason) {
    opened_names_.remove(request);
    logger_.error(reason, "OpenedFileCopy::copy");
    state_.report_opened_file_failure();
  });
}

void TravikApp::openUrl(const QUrl& url) {
  // The route depends on whether a sign-in is pending at this moment. Friend and deck links are
  // queued and wait for the database, onboarding and the lock, while deck files, sign-in callbacks
  // and attribution parameters are handled at once.
  UrlRoute route = route_opened_url(url, sign_in_.pending(), config_.web_domain);
  if (auto* file = std::get_if<route::DeckFile>(&route)) {
    open_deck_file(file->path);
  } else if (auto* callback = std::get_if<route::SignInCallback>(&route)) {
    sign_in_.accept_callback(callback->url);
  } else if (auto* invite = std::get_if<route::FriendInvite>(&route)) {
    deeplinks_.enqueue(DeeplinkIntent::friend_invite(invite->handle));
  } else if (auto* attribution = std::get_if<route::Attribution>(&route)) {
    analytics_.handle_link_parameters(attribution->parameters);
  } else if (auto* deck = std::get_if<route::OpenDeck>(&route)) {
    // The Decks tab's screen takes it and opens the deck's screen.
    state_.set_selected_tab(NavigationItem::dashboard);
    deeplinks_.enqueue(DeeplinkIntent::open_deck(deck->deck_id));
  }
  // An unexpected sign-in callback and links without meaning are dropped
  // without a trace: callback URLs carry codes that must not be logged.
}

// Unlike openUrl(), this acts on attribution alone: any other route is ignored, so such a URL
// cannot open a deck, change the tab or complete a sign-in.
void TravikApp::handle_browsing_url(const QUrl& url) {
  UrlRoute route = route_browsing_url(url, config_.web_domain);
  if (auto* attribution = std::get_if<route::Attribution>(&route)) {
    analytics_.handle_link_parameters(attribution->parameters);
  }
}

}  // namespace travik::app
