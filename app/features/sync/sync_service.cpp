/*
 * Decides when a run may start, gives it a worker thread and takes its results back on the
 * service's own thread. Triggers from the session, the review events, the application state and
 * the network lead to `run()`, which checks its conditions and creates the worker. Queued calls
 * bring the worker's progress to `set_progress()` and its outcome to `finish()`, which joins the
 * thread, records a success and arms the retry after an offline end. The worker turns back to the
 * service's thread for a new token, and both sides share the `quitting_` flag. Review markers go
 * outside the runs, each on a transport kept in `marker_uploads_`.
 */
#include "sync_service.h"

#include "app/features/sync/account_sync_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QNetworkInformation>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <future>

#include "app/shell/account/age_bracket.h"
#include "app/shell/backend/clock_notice.h"
#include "app/shell/frame/app_quit.h"
#include "app/shell/travik_logger.h"
#include "sync_run.h"
#include "sync_service_actions.h"
#include "sync_transport.h"

namespace travik::features::sync {
namespace {

constexpr qint64 kBackgroundSpacingSecs = 120;
// Waits before the offline retries: doubling, then every 30 s.
constexpr int kOfflineRetryMs[] = {5'000, 10'000, 20'000, 30'000};

// Waits `ms` on real timers, ending early once `stopped` says so, then runs
// `next` on the calling thread.
std::function<void(int, std::function<void()>)> real_pause(std::function<bool()> stopped) {
  return [stopped = std::move(stopped)](int ms, std::function<void()> next) {
    auto* timer = new QTimer;  // deletes itself once `next` has run
    QElapsedTimer waited;
    waited.start();
    // Ticks at the stop-check interval instead of firing once after `ms`, so a stop is noticed
    // within about one tick. The price is that a full wait can overrun `ms` by about as much.
    timer->setInterval(kSyncStopCheckMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, ms, stopped, next = std::move(next)] {
      if (!waited.hasExpired(ms) && !stopped()) return;
      // Stopped before `next`, which could otherwise be run again by a later tick if it enters an
      // event loop. The deferred delete keeps this lambda and its captures alive until it returns.
      timer->stop();
      timer->deleteLater();
      next();
    });
    timer->start();
  };
}

// The system's word that the network is back, when it has a reachability backend.
QNetworkInformation* network_information() {
  // The backend is loaded on the first call only; later calls reuse that answer.
  static const bool loaded = QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
  return loaded ? QNetworkInformation::instance() : nullptr;
}

// `Site` counts as well, since a server on an intranet can be reached without the Internet.
// `Local`, `Disconnected` and `Unknown` do not.
bool reachable(QNetworkInformation::Reachability reachability) {
  return reachability == QNetworkInformation::Reachability::Online ||
         reachability == QNetworkInformation::Reachability::Site;
}

}  // namespace

SyncService::SyncService(SyncServiceSetup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
  // `clock_notice()` uses the clock without a null check, so there must be one from here on.
  if (!setup_.server_clock) setup_.server_clock = std::make_shared<app::ServerClock>(setup_.clock);
  connect(setup_.server_clock.get(), &app::ServerClock::offsetChanged, this, &SyncService::clockNoticeChanged);
  const QVariant stored = QSettings(setup_.settings_file, QSettings::IniFormat).value(kLastSuccessKey);
  // A stored value of another type is ignored, and the last success stays an invalid date, as
  // before the first success.
  if (stored.metaType().id() == QMetaType::QDateTime) last_success_at_ = stored.toDateTime();
  if (setup_.events) {
    connect(setup_.events, &app::NotificationCenter::posted, this, [this](const QString& name) {
      if (name == app::notification_name::reviewSessionCompleted) trigger_background();
    });
  }
  // Under a plain QCoreApplication the cast gives null, and neither activation nor network reports
  // trigger anything.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) trigger_background();
    });
    if (auto* network = network_information()) {
      connect(network, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability now) {
        if (reachable(now)) server_reachable();
      });
    }
  }
}

SyncService::~SyncService() {
  marker_uploads_.clear();  // cancels the markers under way
  slot_actions_.reset();
  if (!worker_) return;
  // The worker's code uses `this`, so it must end before the members go. A `finish()` it has
  // queued is dropped with this object, which is why the thread is deleted here.
  worker_->wait();
  delete worker_;
}

void SyncService::stop_for_quit() { quitting_->store(true); }

SyncService* SyncService::of(app::AppServices& services) {
  const QString settings_file = services.settings_file();
  // The service is made as a direct child of `services`, so this lookup is what keeps it to one,
  // and `services` owns it.
  if (auto* existing = services.findChild<SyncService*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  SyncServiceSetup setup{
      .core = services.core_source(),
      .backend = services.backend() ? services.backend()->config() : app::BackendConfig{},
      .settings_file = settings_file,
      .backups_dir = QDir(data).filePath("backups"),
      .media_dir = QDir(data).filePath("media"),
      .logger = services.logger(),
      .events = services.events(),
      .is_under13 = [settings_file] { return app::is_under13(settings_file); },
      .clock = services.clock(),
      .server_clock = services.backend() ? services.backend()->server_clock() : nullptr,
  };
  auto* service = new SyncService(std::move(setup), &services);
  connect(services.quit(), &app::AppQuit::began, service, &SyncService::stop_for_quit);
  // A quit that began before the service existed has already sent its signal, so the flag is set
  // by hand.
  if (services.quit()->begun()) service->stop_for_quit();
  if (auto* account = services.account_session()) service->set_session(new AccountSyncSession(*account, service));
  service->serve_slot(services.sync_slot());
  return service;
}

void SyncService::serve_slot(app::SyncActionsSlot* slot) {
  // Ends the old actions before the new ones are built; assignment alone would build the new ones
  // first and destroy the old ones after them.
  slot_actions_.reset();
  if (slot) slot_actions_ = std::make_unique<SyncServiceActions>(*this, slot);
}

void SyncService::set_session(SyncSession* session) {
  // A replaced session must no longer start runs or clear this service's state.
  for (const auto& link : session_links_) disconnect(link);
  session_links_.clear();
  session_ = session;
  if (session) {
    // `run()` only asks whether a value is present, so `false` shows its progress just as `true`
    // does.
    session_links_.push_back(connect(session, &SyncSession::signedIn, this, [this] { run(false); }));
    // Clears what belonged to the user who left: the next user's first background trigger is not
    // held back by the 120 s spacing, and the new generation turns a waiting retry into a no-op.
    session_links_.push_back(connect(session, &SyncSession::signedOut, this, [this] {
      last_background_attempt_.reset();
      last_cloud_uid_.clear();
      owed_after_offline_ = false;
      offline_retries_ = 0;
      ++retry_generation_;
      emit sessionChanged();
    }));
    session_links_.push_back(connect(session, &SyncSession::serverReached, this, &SyncService::server_reachable));
  }
  emit sessionChanged();
}

void SyncService::set_progress(const SyncProgress& progress) {
  if (progress == progress_) return;
  progress_ = progress;
  emit progressChanged();
}

// Ignored during a run, whose progress it would wipe. Hiding an offline failure does not cancel
// the owed retry; if that quiet retry then succeeds, `finish()` leaves the row hidden.
void SyncService::resetToIdle() {
  if (!running()) set_progress({});
}

// Called on the worker, which blocks here until the session answers. On the service's own thread
// it would block the very loop that has to deliver the queued call. An empty token means no
// session, a quit, or no answer within 30 s.
QString SyncService::renew_on_main_thread() {
  // Shared with the callback, so an answer that comes after the worker has given up still finds a
  // live promise.
  auto promise = std::make_shared<std::promise<QString>>();
  auto answer = promise->get_future();
  QMetaObject::invokeMethod(
      this,
      [this, promise] {
        if (!session_) return promise->set_value({});
        session_->renew([promise](QString token) { promise->set_value(token); });
      },
      Qt::QueuedConnection);
  // A quit gives the renewal up: the main thread is leaving its loop.
  constexpr auto kWait = std::chrono::seconds(30);
  constexpr auto kStopCheck = std::chrono::milliseconds(kSyncStopCheckMs);
  for (auto waited = std::chrono::milliseconds(0); waited < kWait; waited += kStopCheck) {
    if (answer.wait_for(kStopCheck) == std::future_status::ready) return answer.get();
    if (quitting_->load()) return {};
  }
  return {};
}

SyncTransportHooks SyncService::transport_hooks() {
  // Holds the flag itself and not `this`, so a pause still ticking can ask it even after the
  // service is gone.
  auto stopped = [quitting = quitting_] { return quitting->load(); };
  return {
      .renew_token = [this] { return renew_on_main_thread(); },
      .pause = setup_.pause ? setup_.pause : real_pause(stopped),
      .log = app::error_line_writer(setup_.logger, "SyncTransport::failed"),
      .stopped = stopped,
  };
}

// Each refusal returns before any state changes, so a call during a run or without a user has no
// effect on the run, the owed retry or the shown progress.
void SyncService::run(std::optional<bool> user_initiated) {
  if (quitting_->load()) return;
  if (setup_.is_under13 && setup_.is_under13()) return;
  if (worker_ || !session_) return;
  const QString user = session_->user_id();
  if (user.isEmpty()) return;
  quiet_run_ = !user_initiated.has_value();
  last_cloud_uid_ = user;
  // This run settles the debt; `finish()` sets it again if the run ends offline too.
  owed_after_offline_ = false;

  // The worker gets its own copy. The two-way switch is read here once, so a change during a run
  // counts from the next one. A null `db` is not refused here: the run ends as `dbUnavailable`.
  SyncRunSetup run_setup{
      .db = setup_.core ? setup_.core() : nullptr,
      .user_id = user,
      .two_way = QSettings(setup_.settings_file, QSettings::IniFormat).value(kTwoWayKey).toBool(),
      .settings_file = setup_.settings_file,
      .backups_dir = setup_.backups_dir,
      .media_dir = setup_.media_dir,
      .clock = setup_.clock,
      .server_clock = setup_.server_clock,
      .publish =
          [self = QPointer(this)](const SyncProgress& progress) {
            // Called on the worker, so the progress is copied and posted. Queued calls to one
            // object arrive in order, so the last step's progress lands before `finish()` and
            // cannot replace the outcome.
            QMetaObject::invokeMethod(
                self.data(),
                [self, progress] {
                  if (self && !self->quiet_run_) self->set_progress(progress);
                },
                Qt::QueuedConnection);
          },
  };
  const SyncTransportHooks hooks = transport_hooks();
  const app::BackendConfig config = setup_.backend;
  // Read before the thread starts, so the worker does not touch the session for its first token.
  const QString token = session_->access_token();
  worker_ = QThread::create([this, run_setup, hooks, config, token] {
    SyncTransport transport(config, token, hooks, run_setup.server_clock);
    const SyncProgress outcome = run_sync(run_setup, transport);
    QMetaObject::invokeMethod(
        this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
  });
  // Shows the start at once, without waiting for the worker's first report.
  if (!quiet_run_) set_progress({.phase = SyncPhase::startingBackup});
  worker_->start();
  emit runningChanged();
}

void SyncService::finish(const SyncProgress& outcome) {
  // The outcome is posted from inside the thread's function, so the thread may still be winding
  // down, and a QThread must not be deleted while it runs.
  worker_->wait();
  delete worker_;
  // Cleared before progress is set, so handlers of `progressChanged` already see `running()` as
  // false.
  worker_ = nullptr;
  const bool failed = outcome.phase == SyncPhase::failed || outcome.phase == SyncPhase::failedOffline;
  // A quiet run that makes up for one ended offline takes the offline row down.
  if (!quiet_run_ || failed || progress_.phase == SyncPhase::failedOffline) set_progress(outcome);
  quiet_run_ = false;
  owed_after_offline_ = outcome.phase == SyncPhase::failedOffline;
  // Must come before the retry is scheduled: an older wait becomes stale, and the new one
  // remembers the new number.
  ++retry_generation_;
  if (owed_after_offline_) {
    schedule_offline_retry();
  } else {
    // Any end other than offline, a plain failure included, puts the next offline wait back to 5
    // s.
    offline_retries_ = 0;
  }
  // `linkedExisting` uploaded nothing and does not count as a success here.
  if (outcome.phase == SyncPhase::complete) {
    last_success_at_ = now();
    QSettings(setup_.settings_file, QSettings::IniFormat).setValue(kLastSuccessKey, last_success_at_);
    emit lastSuccessAtChanged();
  }
  emit runningChanged();
  emit runFinished();
}

void SyncService::trigger_background() {
  if (!QSettings(setup_.settings_file, QSettings::IniFormat).value(kTwoWayKey).toBool()) return;
  // These checks come before the time is noted, so a trigger that is turned away here does not use
  // up the spacing.
  if (worker_ || !setup_.core || !setup_.core() || !signed_in()) return;
  const QDateTime at = now();
  if (last_background_attempt_) {
    const qint64 since = last_background_attempt_->secsTo(at);
    // After an attempt at 10:00:00, a trigger at 10:01:59 (119 s) is dropped and one at 10:02:00
    // goes on.
    if (since < kBackgroundSpacingSecs) return;
  }
  last_background_attempt_ = at;
  run(std::nullopt);
}

void SyncService::schedule_offline_retry() {
  // The count picks the wait and stops at the last entry: 0 gives 5 s, 1 gives 10 s, 2 gives 20 s,
  // and 3 or more give 30 s.
  const int step = std::min<int>(offline_retries_, std::size(kOfflineRetryMs) - 1);
  ++offline_retries_;
  const int generation = retry_generation_;
  auto next = [self = QPointer(this), generation] {
    if (!self || self->retry_generation_ != generation) return;
    // The debt may have been settled during the wait by a run started another way.
    if (!self->owed_after_offline_ || self->running() || !self->signed_in()) return;
    self->run(std::nullopt);
  };
  if (setup_.wait_to_retry) return setup_.wait_to_retry(kOfflineRetryMs[step], std::move(next));
  QTimer::singleShot(kOfflineRetryMs[step], this, std::move(next));
}

void SyncService::server_reachable() {
  // Without an owed run this does nothing, so frequent word from the server starts no extra runs.
  // A retry still waiting is left alone; when it fires it finds the debt settled or its number
  // stale.
  if (!owed_after_offline_ || running() || !signed_in()) return;
  // The banner promised this run; it shows its progress like the one that ended offline.
  run(false);
}

QString SyncService::clock_notice() const { return app::clock_notice(setup_.server_clock->offset_ms()); }

bool SyncService::signed_in_as(const QString& user_id) const {
  // Ids that differ only in letter case are the same user. An empty id matches nobody.
  return signed_in() && !user_id.isEmpty() && session_->user_id().compare(user_id, Qt::CaseInsensitive) == 0;
}

void SyncService::write_review_marker(const QString& user_id, const QString& day, int day_total) {
  if (day_total <= 0 || !signed_in_as(user_id)) return;
  // The row takes the session's spelling of the id, which may differ in case from the caller's.
  const QString user = session_->user_id();
  const QJsonObject row{{"user_id", user}, {"review_date", day}, {"review_count", day_total}};
  // A fresh token first, so the upload rarely has to wait for a renewal.
  session_->fresh_token([self = QPointer(this), user, row](const QString& token) {
    // The token can arrive later, when the service may be gone or someone else signed in; the
    // marker is then dropped.
    if (!self || token.isEmpty() || !self->signed_in_as(user)) return;
    self->send_review_marker(row, token, false);
  });
}

void SyncService::send_review_marker(const QJsonObject& row, const QString& token, bool renewed) {
  // The upload runs on this thread, which must not wait for a renewal: a
  // refused token is renewed here, once, and the marker sent again.
  const SyncTransportHooks hooks{
      .renew_token = [] { return QString(); },
      .pause = setup_.pause ? setup_.pause : real_pause([] { return false; }),
      .log = app::error_line_writer(setup_.logger, "SyncTransport::failed"),
  };
  // Held by pointer, so `sent` stays valid when the vector grows while other markers are under
  // way.
  auto& upload =
      marker_uploads_.emplace_back(std::make_unique<SyncTransport>(setup_.backend, token, hooks, setup_.server_clock));
  SyncTransport* sent = upload.get();
  QPointer<app::TravikLogger> logger = setup_.logger;
  sent->send({"daily_review_marker upsert",
              [row](app::BackendClient& c, app::BackendClient::Done done) {
                c.insert("daily_review_marker", QJsonArray{row}, "user_id,review_date", std::move(done));
              },
              {}},
             [this, sent, logger, row, renewed](SyncTransport::Outcome outcome) {
               const QString user = row.value("user_id").toString();
               // Only a first 401 for the user still signed in leads to a renewal. The second try
               // comes with `renewed` set, so another 401 is logged and does not loop.
               if (!outcome && !renewed && outcome.error().cause && outcome.error().cause->status == 401 &&
                   signed_in_as(user)) {
                 session_->renew([self = QPointer(this), row, user](const QString& token) {
                   // The second try gets a transport of its own, since this one keeps the refused
                   // token and is removed below.
                   if (self && !token.isEmpty() && self->signed_in_as(user)) self->send_review_marker(row, token, true);
                 });
               } else if (!outcome && logger) {
                 logger->info("SyncService: daily_review_marker emit failed: " + outcome.error().detail,
                              "SyncService::send_review_marker");
               }
               // Not from inside its own call: the transport goes once this returns.
               QMetaObject::invokeMethod(
                   this,
                   [this, sent] { std::erase_if(marker_uploads_, [sent](const auto& u) { return u.get() == sent; }); },
                   Qt::QueuedConnection);
             });
}

}  // namespace travik::features::sync
