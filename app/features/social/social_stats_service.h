// Daily review counts for the friend screens: the user's own, read from
// the local store on a worker, and the friends', from the backend's
// "get_friend_review_counts". It refreshes itself (30 days) when a session
// starts or is renewed and empties itself on sign-out. A refresh asked for
// while one runs is kept and run next (the newest request wins), so a
// longer span is never dropped because a shorter one was running. Failures
// are logged and keep the previous counts. Main thread only; shared
// through `of(services)`.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/account/account_session.h"
#include "app/shell/backend/backend_client.h"
#include "app/clock/app_clock.h"
#include "app/shell/log_writer.h"
#include "app/shell/main_thread_post.h"
#include "core/facade/travik_database.h"
#include "social_rows.h"

namespace travik::app {
class AppServices;
}

namespace travik::features::social {

struct LocalDayCount {
  QString date;  // local day, "yyyy-MM-dd"
  qint64 count = 0;

  bool operator==(const LocalDayCount&) const = default;
};

struct SocialStatsSetup {
  app::BackendClient* client = nullptr;                           // must outlive the service
  app::AccountSession* session = nullptr;                         // null: never signed in
  std::function<std::shared_ptr<facade::TravikDatabase>()> core;  // null result while closed
  // A failed refresh, and the function that failed: a note, as the
  // counts are an extra (empty: not logged).
  app::LogWriter log_info;
  // The clock: the local day and the time of the last refresh follow it.
  app::AppClock clock;
  QThreadPool* pool = nullptr;  // runs the local counts' read; must outlive it
};

class SocialStatsService : public QObject {
  Q_OBJECT

 public:
  explicit SocialStatsService(SocialStatsSetup setup, QObject* parent = nullptr);

  static SocialStatsService* of(app::AppServices& services);

  const QList<LocalDayCount>& local_counts() const { return local_counts_; }
  const FriendCounts& friend_counts() const { return friend_counts_; }
  const std::optional<QDateTime>& last_refreshed_at() const { return last_refreshed_at_; }
  bool refreshing() const { return refreshing_; }
  // The span of the counts last asked for, in days.
  int days() const { return days_; }

  // Own counts, then friends', for the last `days` local days and today.
  // `then` runs when this request's refresh has finished.
  void refresh(int days, std::function<void()> then = {});

 signals:
  void localCountsChanged();
  void friendCountsChanged();
  void refreshingChanged();
  void refreshed();

 private:
  void run(int days);
  void refresh_local(int days, std::function<void()> then);
  void refresh_friends(int days, std::function<void()> then);
  void finish();
  void clear();
  std::optional<std::string> user_id() const;

  SocialStatsSetup setup_;
  app::MainThreadPost post_;
  QList<LocalDayCount> local_counts_;
  FriendCounts friend_counts_;
  std::optional<QDateTime> last_refreshed_at_;
  bool refreshing_ = false;
  int days_ = 30;
  std::optional<int> next_days_;
  std::vector<std::function<void()>> waiting_;       // for the running refresh
  std::vector<std::function<void()>> next_waiting_;  // for the one after it
  quint64 generation_ = 0;                           // a sign-out drops the answers of earlier refreshes
};

}  // namespace travik::features::social
