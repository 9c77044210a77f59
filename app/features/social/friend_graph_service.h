// The application's one view of the signed-in user's social graph on the
// backend: the own handle, friends, requests addressed to the user, blocked
// users and received nudges. It follows the account's authentication events
// by itself (a session loads everything, reads the nudges and joins the two
// live channels; signing out leaves them and empties everything), and every
// change the channels report reloads the lists it touches. Operations that
// change the graph report a FriendGraphError (or a NudgeError) and reload
// what they changed. A failed load keeps the list it would have replaced,
// goes to the application log and is kept as that load's `read_failure`
// until the load succeeds again. Main thread only; shared through
// `of(services)`.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/shell/account/account_session.h"
#include "app/shell/backend/backend_client.h"
#include "app/shell/backend/backend_realtime.h"
#include "app/clock/app_clock.h"
#include "app/shell/travik_logger.h"
#include "friend_graph_reads.h"
#include "social_failures.h"
#include "social_records.h"
#include "social_rows.h"

namespace travik::app {
class AppServices;
}

namespace travik::features::social {

inline const QString kStreakChannel = QStringLiteral("friend_streaks_personal");
inline const QString kNudgesChannel = QStringLiteral("nudges_inbox");
inline constexpr int kNudgesKept = 50;

// The graph's own loads, each reported on its own.
enum class GraphRead { my_handle, friends, incoming_requests, blocked_users, incoming_nudges };

struct FriendGraphSetup {
  app::BackendClient* client = nullptr;            // must outlive the service
  app::AccountSession* session = nullptr;          // null: nobody ever signs in
  std::unique_ptr<app::BackendRealtime> realtime;  // null: no live updates
  std::function<bool()> is_under13 = [] { return false; };
  QList<int> retry_waits = kRetryWaitsMs;
  app::AppClock clock;                 // stamps requests, answers, nudges and reads
  QPointer<app::TravikLogger> logger;  // null: failed loads are not logged
};

class FriendGraphService : public QObject {
  Q_OBJECT

 public:
  using Then = std::function<void()>;
  using Done = std::function<void(std::optional<FriendGraphError>)>;
  using Found = std::function<void(std::expected<QList<SearchResult>, FriendGraphError>)>;
  using NudgeDone = std::function<void(std::optional<NudgeError>)>;

  explicit FriendGraphService(FriendGraphSetup setup, QObject* parent = nullptr);
  ~FriendGraphService() override;

  // The application's instance, a child of `services`, made on first use.
  static FriendGraphService* of(app::AppServices& services);

  const QList<Friend>& friends() const { return friends_; }
  const QList<FriendRequest>& incoming_requests() const { return incoming_requests_; }
  const QList<BlockedUser>& blocked_users() const { return blocked_users_; }
  const std::optional<QString>& my_handle() const { return my_handle_; }
  const QList<Nudge>& incoming_nudges() const { return incoming_nudges_; }
  // Nothing sets it yet; the Friends tab shows it when it is set.
  const std::optional<FriendMilestone>& recent_milestone() const { return recent_milestone_; }
  void set_recent_milestone(std::optional<FriendMilestone> milestone);

  // The signed-in user's id as the account holds it; none while signed out.
  std::optional<QString> current_user_id() const;
  bool under13() const { return setup_.is_under13(); }
  bool channel_joined(const QString& channel) const { return joined_.contains(channel); }
  // Why the last `read` failed: its main read (the list stays as it was)
  // or one of its lookups (the list shows what the others found). None
  // once the load succeeds again, and after signing out.
  std::optional<FriendGraphError> read_failure(GraphRead read) const;

  // ---- loads: one read each (plus lookups); a failure keeps the old list ----
  void load_my_handle(Then then = {});
  void load_friends(Then then = {});
  void load_incoming_requests(Then then = {});
  void load_blocked_users(Then then = {});
  // The newest 50 nudges addressed to the user.
  void fetch_incoming_nudges(Then then = {});
  // The four loads and the nudges, one after another.
  void refresh_all(Then then = {});

  // ---- changes ----
  // Under 13 or fewer than 2 characters after trimming: no request, no hits.
  void search_users(const QString& query, Found found);
  void send_request(const QUuid& to, Done done);
  void respond(const QUuid& request_id, FriendRequestResponse response, Done done);
  void block(const QUuid& user, Done done);
  void unfriend(const QUuid& user, Done done);
  void change_handle(const QString& handle, Done done);
  void send_nudge(const QUuid& to, NudgeKind kind, NudgeDone done);
  void mark_nudge_seen(const QUuid& nudge, std::function<void(bool ok)> done = {});

 signals:
  void friendsChanged();
  void incomingRequestsChanged();
  void blockedUsersChanged();
  void myHandleChanged();
  void incomingNudgesChanged();
  void recentMilestoneChanged();
  void channelsChanged();
  // A friend's review counts changed (a review marker or a streak row arrived).
  void friendReviewsChanged();
  void readFailuresChanged();

 private:
  void on_auth_event(app::AccountSession::AuthEvent event);
  void sign_in_sequence();
  void join_channels();
  void reset_for_sign_out();
  void on_change(const QString& channel, const QString& table);

  using Load = void (FriendGraphService::*)(Then);
  // Runs `loads` one after another, then `then`; nothing more once the
  // service is gone.
  void load_in_order(QList<Load> loads, Then then);
  // The outcome of one load while `user` is still signed in: logs a
  // failure and keeps it as the load's read_failure, or clears it.
  void report_read(GraphRead read, const QString& user, const std::optional<app::BackendFailure>& failure);
  // Runs `work` with the current user id, and `then` after it; while signed
  // out only `then`. `still` tells the work whether the same user is still
  // signed in when its answer arrives.
  void as_current_user(Then then, std::function<void(const QString& user, Then then)> work);
  bool still_signed_in_as(const QString& user) const;
  void retried(std::function<void(app::BackendClient::Done)> call, std::function<void(RetriedResult)> done);

  FriendGraphSetup setup_;
  FriendGraphReads reads_;
  std::map<GraphRead, FriendGraphError> read_failures_;
  QList<Friend> friends_;
  QList<FriendRequest> incoming_requests_;
  QList<BlockedUser> blocked_users_;
  std::optional<QString> my_handle_;
  QList<Nudge> incoming_nudges_;
  std::optional<FriendMilestone> recent_milestone_;
  QSet<QString> joined_;
};

}  // namespace travik::features::social
