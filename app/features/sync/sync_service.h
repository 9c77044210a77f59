// The one sync service of the application: runs (after a sign-in, "Sync
// now", Retry, and in two-way mode in the background when the application
// becomes active or a review session ends, at most once every 120 s), one
// at a time, each on a worker thread of its own; the published progress and
// last success; the daily review marker. Runs happen only for the user
// signed in now, with a session. A run that ended offline runs again when
// the server is reachable again (the system reports the network back, or
// the account reached the server), and, since neither may be heard (a
// server restarted, a system without network reports), by itself after 5,
// 10, 20 and then every 30 s while it keeps ending offline.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/backend/backend_config.h"
#include "app/shell/backend/server_clock.h"
#include "app/clock/app_clock.h"
#include "app/shell/frame/app_services.h"
#include "sync_banner_row.h"
#include "sync_progress.h"
#include "sync_session.h"

namespace travik::features::sync {

class SyncServiceActions;
class SyncTransport;

struct SyncServiceSetup {
  app::CoreSource core;
  app::BackendConfig backend;
  QString settings_file;
  QString backups_dir;
  QString media_dir;
  app::TravikLogger* logger = nullptr;        // may be null
  app::NotificationCenter* events = nullptr;  // background triggers; may be null
  std::function<bool()> is_under13;           // null: never
  app::AppClock clock;                        // the application's (AppServices::clock)
  // The backend's clock as its answers measure it, shared with the account;
  // null: one of the service's own, over `clock`.
  std::shared_ptr<app::ServerClock> server_clock;
  // Waits between attempts; null: real timers. Tests record the pauses.
  std::function<void(int ms, std::function<void()> next)> pause;
  // Waits before a run ended offline is tried again; null: a real timer.
  std::function<void(int ms, std::function<void()> next)> wait_to_retry;
};

class SyncService : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application owns the sync service")
  Q_PROPERTY(QString phase READ phase NOTIFY progressChanged)
  Q_PROPERTY(QString message READ message NOTIFY progressChanged)
  Q_PROPERTY(qint64 decksTotal READ decks_total NOTIFY progressChanged)
  Q_PROPERTY(qint64 cardsTotal READ cards_total NOTIFY progressChanged)
  Q_PROPERTY(qint64 mediaTotal READ media_total NOTIFY progressChanged)
  Q_PROPERTY(qint64 cardsDone READ cards_done NOTIFY progressChanged)
  Q_PROPERTY(bool running READ running NOTIFY runningChanged)
  Q_PROPERTY(bool signedIn READ signed_in NOTIFY sessionChanged)
  Q_PROPERTY(QDateTime lastSuccessAt READ last_success_at NOTIFY lastSuccessAtChanged)
  // The banner's row for the current progress (sync_banner_row.h).
  Q_PROPERTY(QString rowKind READ row_kind NOTIFY progressChanged)
  Q_PROPERTY(QString rowTitle READ row_title NOTIFY progressChanged)
  Q_PROPERTY(QString rowSubtitle READ row_subtitle NOTIFY progressChanged)
  Q_PROPERTY(QString rowAccessibleName READ row_accessible_name NOTIFY progressChanged)
  Q_PROPERTY(int rowHideAfterMs READ row_hide_after_ms NOTIFY progressChanged)
  // "This computer's clock is off by about N minutes." (over five minutes
  // from the backend's clock); empty otherwise.
  Q_PROPERTY(QString clockNotice READ clock_notice NOTIFY clockNoticeChanged)

 public:
  explicit SyncService(SyncServiceSetup setup, QObject* parent = nullptr);
  ~SyncService() override;

  // The application's service, made on first use from its parts.
  static SyncService* of(app::AppServices& services);

  // The account's session; null when none (nothing runs). Not owned.
  void set_session(SyncSession* session);
  SyncSession* session() const { return session_; }

  // Starts a run for the signed-in user; `user_initiated` empty for a
  // background run, which shows only its failure.
  void run(std::optional<bool> user_initiated);
  Q_INVOKABLE void syncNow() { run(true); }
  Q_INVOKABLE void retry() { run(true); }
  // The banner hides a finished row this way.
  Q_INVOKABLE void resetToIdle();
  // Background trigger: two-way mode only, at most once every 120 s.
  void trigger_background();

  // `user_id`'s review total of the local day ("yyyy-MM-dd"). Sent on the
  // main thread's event loop, and only under that user: dropped when someone
  // else is signed in by then (the next session's close sends the day's
  // total again). The upload belongs to this service, and destroying the
  // service cancels it.
  void write_review_marker(const QString& user_id, const QString& day, int day_total);
  // Word that the server can be reached again: a run owed since one ended
  // offline starts now.
  void server_reachable();
  // The application quits: the run under way ends at once, its request
  // under way closed and no other sent (what it stored stays), and no run
  // starts any more. `of()` connects it to the services' quit.
  void stop_for_quit();

  const SyncProgress& progress() const { return progress_; }
  QString phase() const { return phase_name(progress_.phase); }
  QString message() const { return progress_.message; }
  qint64 decks_total() const { return progress_.decks_total; }
  qint64 cards_total() const { return progress_.cards_total; }
  qint64 media_total() const { return progress_.media_total; }
  qint64 cards_done() const { return progress_.cards_done; }
  bool running() const { return worker_ != nullptr; }
  bool signed_in() const { return session_ && !session_->user_id().isEmpty(); }
  bool signed_in_as(const QString& user_id) const;
  // The user of the last run asked for; empty before one and after a sign-out.
  QString last_cloud_uid() const { return last_cloud_uid_; }
  // Fills the application's sync slot with this service until it goes.
  void serve_slot(app::SyncActionsSlot* slot);
  QDateTime last_success_at() const { return last_success_at_; }
  QString row_kind() const { return banner_row(progress_).kind; }
  QString row_title() const { return banner_row(progress_).title; }
  QString row_subtitle() const { return banner_row(progress_).subtitle; }
  QString row_accessible_name() const { return banner_row(progress_).accessible_name; }
  int row_hide_after_ms() const { return banner_row(progress_).hide_after_ms; }
  QString clock_notice() const;

  static constexpr const char* kTwoWayKey = "travik.sync.bidirectional.enabled";
  static constexpr const char* kLastSuccessKey = "sync.lastSuccessAt";

 signals:
  void progressChanged();
  void runningChanged();
  void sessionChanged();
  void lastSuccessAtChanged();
  void clockNoticeChanged();
  // A run ended (its last progress is published).
  void runFinished();

 private:
  void set_progress(const SyncProgress& progress);
  void finish(const SyncProgress& outcome);
  QString renew_on_main_thread();
  struct SyncTransportHooks transport_hooks();
  QDateTime now() const { return setup_.clock.now_utc(); }
  void send_review_marker(const QJsonObject& row, const QString& token, bool renewed);
  void schedule_offline_retry();

  SyncServiceSetup setup_;
  QPointer<SyncSession> session_;
  SyncProgress progress_;
  QDateTime last_success_at_;
  std::optional<QDateTime> last_background_attempt_;
  bool quiet_run_ = false;
  QThread* worker_ = nullptr;
  std::vector<QMetaObject::Connection> session_links_;
  QString last_cloud_uid_;
  std::unique_ptr<SyncServiceActions> slot_actions_;
  std::vector<std::unique_ptr<SyncTransport>> marker_uploads_;
  bool owed_after_offline_ = false;
  // The offline retries in a row, and the number of the one waiting (an
  // older wait that ends finds it changed and starts nothing).
  int offline_retries_ = 0;
  int retry_generation_ = 0;
  // Set by stop_for_quit(); read by the run's worker too.
  std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace travik::features::sync
