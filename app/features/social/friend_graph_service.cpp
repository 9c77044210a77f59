/*
 * Keeps the signed-in user's handle, friends, incoming requests, blocked users and nudges in step
 * with the backend. Sign-in events run the five loads in a fixed order and then join the realtime
 * channels, whose change messages trigger further loads. Each load notes the user it started for,
 * and its answer is stored and reported only if that user is still signed in. Loads run their
 * continuation after failures too, which keeps load_in_order moving. Signing out closes the
 * connection and empties what was held.
 */
#include "friend_graph_service.h"

#include <QTimer>

#include "app/shell/account/age_bracket.h"
#include "app/shell/frame/app_services.h"

namespace travik::features::social {

using app::AccountSession;
using app::BackendClient;
using app::BackendFailure;
using app::BackendResult;

namespace {

// The function that makes the read, for the log.
const char* read_function(GraphRead read) {
  switch (read) {
    case GraphRead::my_handle: return "FriendGraphService::load_my_handle";
    case GraphRead::friends: return "FriendGraphService::load_friends";
    case GraphRead::incoming_requests: return "FriendGraphService::load_incoming_requests";
    case GraphRead::blocked_users: return "FriendGraphService::load_blocked_users";
    case GraphRead::incoming_nudges: return "FriendGraphService::fetch_incoming_nudges";
  }
  // Reached only for a value outside the enumeration; the switch has no default.
  return "FriendGraphService::report_read";
}

// The texts complete the sentence "Loading the ... failed" in report_read.
QString read_name(GraphRead read) {
  switch (read) {
    case GraphRead::my_handle: return QStringLiteral("own handle");
    case GraphRead::friends: return QStringLiteral("friends");
    case GraphRead::incoming_requests: return QStringLiteral("friend requests");
    case GraphRead::blocked_users: return QStringLiteral("blocked users");
    case GraphRead::incoming_nudges: return QStringLiteral("nudges");
  }
  return {};
}

// Calls `done` once `count` parts have finished.
struct Joiner {
  // Has to hold the full number of parts before the first one starts, or a part that answers at
  // once would finish the join early. Going below zero does not call `done` again.
  int left;
  FriendGraphService::Then done;
  void finished() {
    if (--left == 0 && done) done();
  }
};

// The first failure of a load and its lookups.
std::optional<BackendFailure> first_of(std::initializer_list<std::optional<BackendFailure>> failures) {
  // The order of the arguments decides which failure is reported when several reads failed.
  for (const auto& failure : failures) {
    if (failure) return failure;
  }
  return std::nullopt;
}

}  // namespace

FriendGraphService::FriendGraphService(FriendGraphSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), reads_(setup_.client, this) {
  // Without a realtime connection the lists still load on sign-in and after changes made here;
  // they just do not follow changes made elsewhere.
  if (setup_.realtime) {
    connect(setup_.realtime.get(), &app::BackendRealtime::changed, this,
            [this](const QString& channel, const QString& table, const QString&) { on_change(channel, table); });
    connect(setup_.realtime.get(), &app::BackendRealtime::joined, this, [this](const QString& channel) {
      // joined_ follows the server's answers, not the requests made in join_channels, so it names
      // channels that are really live.
      joined_.insert(channel);
      emit channelsChanged();
    });
    connect(setup_.realtime.get(), &app::BackendRealtime::join_refused, this, [this](const QString& channel) {
      joined_.remove(channel);
      emit channelsChanged();
    });
  }
  // For a session already signed in, the first load waits for the event loop's next pass, which
  // lets the code building the service connect to its signals first.
  if (setup_.session) {
    connect(setup_.session, &AccountSession::authEvent, this,
            [this](AccountSession::AuthEvent event, bool) { on_auth_event(event); });
    // The stored sign-in may have been restored before this service existed.
    if (setup_.session->signed_in())
      QTimer::singleShot(0, this, [this] { on_auth_event(AccountSession::AuthEvent::initial_session); });
  }
}

FriendGraphService::~FriendGraphService() {
  if (setup_.realtime) setup_.realtime->stop();
}

// Gives one service per AppServices: a new one is made a direct child, which is both how the next
// call finds it and what deletes it.
FriendGraphService* FriendGraphService::of(app::AppServices& services) {
  if (auto* existing = services.findChild<FriendGraphService*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  FriendGraphSetup setup{
      .client = services.backend(),
      .session = services.account_session(),
      .is_under13 = [file = services.settings_file()] { return app::is_under13(file); },
      .clock = services.clock(),
      .logger = services.logger(),
  };
  if (!setup.client) {
    // Without a backend every call fails at once as offline.
    setup.client = new BackendClient(app::BackendConfig{}, &services);
  } else if (setup.client->configured()) {
    setup.realtime = std::make_unique<app::BackendRealtime>(setup.client->config());
  }
  return new FriendGraphService(std::move(setup), &services);
}

void FriendGraphService::set_recent_milestone(std::optional<FriendMilestone> milestone) {
  // Setting an equal value emits nothing.
  if (milestone == recent_milestone_) return;
  recent_milestone_ = std::move(milestone);
  emit recentMilestoneChanged();
}

// Read from the session at each call, so it follows sign-ins and sign-outs at once. A load has to
// keep the id it started with in order to compare later.
std::optional<QString> FriendGraphService::current_user_id() const {
  if (!setup_.session || !setup_.session->signed_in()) return std::nullopt;
  return QString::fromStdString(setup_.session->user_id());
}

// Signed out compares unequal to any id, so an answer that arrives after sign-out, or after
// another account signed in, is dropped.
bool FriendGraphService::still_signed_in_as(const QString& user) const { return current_user_id() == user; }

std::optional<FriendGraphError> FriendGraphService::read_failure(GraphRead read) const {
  const auto found = read_failures_.find(read);
  if (found == read_failures_.end()) return std::nullopt;
  return found->second;
}

// Keeps the last failure of each kind of read until that read succeeds or the user signs out. A
// failure belonging to another user is neither stored nor logged.
void FriendGraphService::report_read(GraphRead read, const QString& user,
                                     const std::optional<BackendFailure>& failure) {
  if (!still_signed_in_as(user)) return;
  if (!failure) {
    // erase gives the number removed, so a success with no failure before it emits nothing.
    if (read_failures_.erase(read)) emit readFailuresChanged();
    return;
  }
  const FriendGraphError error = map_friend_graph_error(*failure);
  if (setup_.logger) {
    // The log gets the status or the kind of failure and the mapped error's text, not the answer's
    // body.
    QString detail = failure->kind == BackendFailure::Kind::http     ? QStringLiteral("HTTP %1").arg(failure->status)
                     : failure->kind == BackendFailure::Kind::decode ? QStringLiteral("unreadable answer")
                                                                     : QStringLiteral("no answer");
    setup_.logger->error(QStringLiteral("Loading the %1 failed (%2): %3").arg(read_name(read), detail, error.text()),
                         read_function(read));
  }
  read_failures_[read] = error;
  emit readFailuresChanged();
}

// Runs the loads one at a time, each started by the continuation of the one before. For
// {load_friends, load_blocked_users}, the first runs with the second still in the list, the second
// with an empty list, and the empty list then calls `then`. A load that did not call its
// continuation would stop the chain.
void FriendGraphService::load_in_order(QList<Load> loads, Then then) {
  if (loads.isEmpty()) {
    if (then) then();
    return;
  }
  const Load first = loads.takeFirst();
  QPointer<FriendGraphService> self(this);
  (this->*first)([self, loads = std::move(loads), then = std::move(then)]() mutable {
    // The captured list and `then` are moved out here, so a load must call its continuation no
    // more than once.
    if (self) self->load_in_order(std::move(loads), std::move(then));
  });
}

// ---------------------------------------------------------------- sign-in

void FriendGraphService::on_auth_event(AccountSession::AuthEvent event) {
  using E = AccountSession::AuthEvent;
  // A token refresh or user update repeats the whole sign-in sequence, which also rejoins the
  // channels with the current token.
  switch (event) {
    case E::initial_session:
    case E::signed_in:
    case E::token_refreshed:
    case E::user_updated:
      // These events can arrive with no one signed in, for example when no session was restored;
      // the lists are then emptied as on sign-out.
      if (current_user_id()) {
        sign_in_sequence();
      } else {
        reset_for_sign_out();
      }
      return;
    case E::signed_out:
    case E::user_deleted: reset_for_sign_out(); return;
    case E::password_recovery:
    case E::mfa_challenge_verified: return;
  }
}

// The channels are joined after the last load has finished, whether or not the loads succeeded.
void FriendGraphService::sign_in_sequence() {
  QPointer<FriendGraphService> self(this);
  refresh_all([self] {
    if (self) self->join_channels();
  });
}

// Runs one load after another, so at most one of the five is under way for this call.
void FriendGraphService::refresh_all(Then then) {
  load_in_order({&FriendGraphService::load_my_handle, &FriendGraphService::load_friends,
                 &FriendGraphService::load_incoming_requests, &FriendGraphService::load_blocked_users,
                 &FriendGraphService::fetch_incoming_nudges},
                std::move(then));
}

// Leaves both channels before joining, so a repeated sign-in sequence starts afresh. joined_ is
// empty from here until the server confirms each join.
void FriendGraphService::join_channels() {
  auto* live = setup_.realtime.get();
  if (!live) return;
  for (const QString& channel : {kStreakChannel, kNudgesChannel}) live->leave(channel);
  joined_.clear();
  emit channelsChanged();
  const QString token = setup_.client->session_token();
  // Checked after leaving, so losing the session also takes the channels down.
  if (token.isEmpty() || !current_user_id()) return;  // the backend admits no one without a session
  // The token has to be in place before the joins that are made with it.
  live->set_access_token(token);
  for (const QString& channel : {kStreakChannel, kNudgesChannel}) live->join(channel);
}

// Answers still on their way are not cancelled; still_signed_in_as turns them away when they
// arrive. The list signals are emitted even if a list was already empty.
void FriendGraphService::reset_for_sign_out() {
  if (setup_.realtime) {
    // The server keeps one user per connection: closing it lets the next
    // account that signs in during this run join on a fresh one.
    setup_.realtime->stop();
    setup_.realtime->set_access_token({});
  }
  if (!joined_.isEmpty()) {
    joined_.clear();
    emit channelsChanged();
  }
  incoming_nudges_.clear();
  emit incomingNudgesChanged();
  friends_.clear();
  emit friendsChanged();
  incoming_requests_.clear();
  emit incomingRequestsChanged();
  blocked_users_.clear();
  emit blockedUsersChanged();
  my_handle_.reset();
  emit myHandleChanged();
  if (!read_failures_.empty()) {
    read_failures_.clear();
    emit readFailuresChanged();
  }
}

// Picks the loads by channel and table together; other pairs are ignored.
void FriendGraphService::on_change(const QString& channel, const QString& table) {
  // Payloads are never read or logged: a change only says what to reload.
  if (channel == kNudgesChannel && table == "nudges") {
    fetch_incoming_nudges();
  } else if (channel == kStreakChannel && table == "friend_streaks") {
    // Streaks are part of each Friend, so a changed streak means loading the friends again.
    load_friends();
    emit friendReviewsChanged();
  } else if (channel == kStreakChannel && table == "daily_review_marker") {
    // Review markers are not kept here, so listeners are told and nothing is loaded.
    emit friendReviewsChanged();
  } else if (channel == kStreakChannel && table == "friend_requests") {
    // A changed request may be one that was just accepted, so friends are reloaded as well.
    load_in_order({&FriendGraphService::load_incoming_requests, &FriendGraphService::load_friends}, {});
  } else if (channel == kStreakChannel && table == "blocks") {
    load_in_order({&FriendGraphService::load_blocked_users, &FriendGraphService::load_friends,
                   &FriendGraphService::load_incoming_requests},
                  {});
  }
}

// ---------------------------------------------------------------- loads

void FriendGraphService::as_current_user(Then then, std::function<void(const QString&, Then)> work) {
  // The id is fixed here and handed to `work`, which uses it both in its filters and to check its
  // answers. Signed out, `work` is skipped and `then` still runs, so a chain of loads goes on.
  const auto user = current_user_id();
  if (!user) {
    if (then) then();
    return;
  }
  work(*user, std::move(then));
}

void FriendGraphService::load_my_handle(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    // `self` is used unchecked in the direct answer because reads_ was built with this service as
    // its context and drops answers once it is gone.
    self->reads_.read<QList<QString>>(
        "handles", query_of({{"select", "handle"}, {"user_id", "eq." + user}, {"limit", "1"}}),
        [](const QJsonDocument& d) { return decode_texts(d, "handle"); },
        [self, user, then](ReadResult<QList<QString>> rows) {
          self->report_read(GraphRead::my_handle, user, rows ? std::nullopt : std::optional(rows.error()));
          if (rows && self->still_signed_in_as(user)) {
            std::optional<QString> handle;
            // No row means the user has no handle, which clears my_handle_; a failed read leaves
            // it unchanged.
            if (!rows->isEmpty()) handle = rows->first();
            if (handle != self->my_handle_) {
              self->my_handle_ = handle;
              emit self->myHandleChanged();
            }
          }
          if (then) then();
        });
  });
}

// Reads the friend ids first, then looks up handles and streaks side by side and builds the list
// when both are in. If the ids cannot be read, the list shown stays as it was; if only a lookup
// fails, the list is published from what was found and the failure reported.
void FriendGraphService::load_friends(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    auto publish = [self, user, then](QList<Friend> friends, std::optional<BackendFailure> failure) {
      if (!self) return;
      self->report_read(GraphRead::friends, user, failure);
      // Comparing first means a reload that finds nothing new emits no signal.
      if (self->still_signed_in_as(user) && friends != self->friends_) {
        self->friends_ = std::move(friends);
        emit self->friendsChanged();
      }
      if (then) then();
    };
    self->reads_.read<QList<QString>>(
        "friendships", query_of({{"select", "friend_id"}, {"user_id", "eq." + user}}),
        [](const QJsonDocument& d) { return decode_texts(d, "friend_id"); },
        [self, user, then, publish](ReadResult<QList<QString>> rows) {
          if (!rows) {
            self->report_read(GraphRead::friends, user, rows.error());
            if (then) then();
            return;
          }
          const QList<QUuid> ids = parsed_ids(*rows);
          // No friends is a valid answer: it empties the list and clears an earlier failure.
          if (ids.isEmpty()) {
            publish({}, std::nullopt);
            return;
          }
          struct Parts {
            Lookup<QHash<QUuid, HandleInfo>> handles;
            Lookup<StreakMap> streaks;
          };
          auto parts = std::make_shared<Parts>();
          auto joiner =
              std::make_shared<Joiner>(Joiner{2, [parts, ids, publish] {
                                                // A failed handles lookup is reported ahead of a
                                                // failed streaks lookup.
                                                publish(friends_of(ids, parts->handles.value, parts->streaks.value),
                                                        first_of({parts->handles.failure, parts->streaks.failure}));
                                              }});
          self->reads_.handle_info(ids, [parts, joiner](Lookup<QHash<QUuid, HandleInfo>> handles) {
            parts->handles = std::move(handles);
            joiner->finished();
          });
          self->reads_.friend_streaks(user, ids, [parts, joiner](Lookup<StreakMap> streaks) {
            parts->streaks = std::move(streaks);
            joiner->finished();
          });
        });
  });
}

// Reads the pending requests, then the senders' handles, and keeps the server's newest-first
// order. With no requests, handle_info answers at once and an empty list is published.
void FriendGraphService::load_incoming_requests(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    auto publish = [self, user, then](QList<FriendRequest> requests, std::optional<BackendFailure> failure) {
      if (!self) return;
      self->report_read(GraphRead::incoming_requests, user, failure);
      if (self->still_signed_in_as(user) && requests != self->incoming_requests_) {
        self->incoming_requests_ = std::move(requests);
        emit self->incomingRequestsChanged();
      }
      if (then) then();
    };
    self->reads_.read<QList<RequestRow>>(
        "friend_requests",
        query_of({{"select", "id,from_user,to_user,created_at"},
                  {"to_user", "eq." + user},
                  {"status", "eq.pending"},
                  {"order", "created_at.desc"}}),
        decode_request_rows, [self, user, then, publish](ReadResult<QList<RequestRow>> rows) {
          if (!rows) {
            self->report_read(GraphRead::incoming_requests, user, rows.error());
            if (then) then();
            return;
          }
          QList<QString> senders;
          for (const RequestRow& row : *rows) senders.push_back(row.from_user);
          self->reads_.handle_info(parsed_ids(senders),
                                   [self, rows = *rows, publish](Lookup<QHash<QUuid, HandleInfo>> handles) {
                                     if (!self) return;
                                     QList<FriendRequest> requests;
                                     // One time for the whole list, so its entries are all
                                     // measured against the same moment.
                                     const QDateTime now = self->setup_.clock.now_utc();
                                     for (const RequestRow& row : rows) {
                                       // A row that gives no request is skipped, and the rest of
                                       // the list is still shown.
                                       if (auto request = make_friend_request(row, handles.value, now))
                                         requests.push_back(*request);
                                     }
                                     publish(std::move(requests), handles.failure);
                                   });
        });
  });
}

// Works like load_incoming_requests: a failed first read keeps the old list, a failed lookup
// publishes what it found.
void FriendGraphService::load_blocked_users(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    auto publish = [self, user, then](QList<BlockedUser> blocked, std::optional<BackendFailure> failure) {
      if (!self) return;
      self->report_read(GraphRead::blocked_users, user, failure);
      if (self->still_signed_in_as(user) && blocked != self->blocked_users_) {
        self->blocked_users_ = std::move(blocked);
        emit self->blockedUsersChanged();
      }
      if (then) then();
    };
    self->reads_.read<QList<QString>>(
        "blocks", query_of({{"select", "blocked"}, {"blocker", "eq." + user}}),
        [](const QJsonDocument& d) { return decode_texts(d, "blocked"); },
        [self, user, then, publish](ReadResult<QList<QString>> rows) {
          if (!rows) {
            self->report_read(GraphRead::blocked_users, user, rows.error());
            if (then) then();
            return;
          }
          const QList<QUuid> ids = parsed_ids(*rows);
          self->reads_.handle_info(ids, [ids, publish](Lookup<QHash<QUuid, HandleInfo>> handles) {
            QList<BlockedUser> blocked;
            for (const QUuid& id : ids) {
              // A BlockedUser is built with a handle, so an id whose handle was not found is left
              // out.
              if (handles.value.contains(id)) blocked.push_back(BlockedUser{id, handles.value.value(id).handle});
            }
            publish(std::move(blocked), handles.failure);
          });
        });
  });
}

// Does not use as_current_user, because being signed out must also empty the list here and not
// just skip the read.
void FriendGraphService::fetch_incoming_nudges(Then then) {
  const auto user = current_user_id();
  if (!user) {
    if (!incoming_nudges_.isEmpty()) {
      incoming_nudges_.clear();
      emit incomingNudgesChanged();
    }
    if (then) then();
    return;
  }
  QPointer<FriendGraphService> self(this);
  reads_.read<QList<NudgeRow>>("nudges",
                               query_of({{"select", "id,sender,recipient,sent_on,payload_kind,created_at,seen_at"},
                                         {"recipient", "eq." + *user},
                                         {"order", "created_at.desc"},
                                         {"limit", QString::number(kNudgesKept)}}),
                               decode_nudge_rows, [self, user = *user, then](ReadResult<QList<NudgeRow>> rows) {
                                 self->report_read(GraphRead::incoming_nudges, user,
                                                   rows ? std::nullopt : std::optional(rows.error()));
                                 if (rows && self->still_signed_in_as(user)) {
                                   QList<Nudge> nudges;
                                   const QDateTime now = self->setup_.clock.now_utc();
                                   for (const NudgeRow& row : *rows) {
                                     // Rows that do not make a nudge drop out before the cut, so
                                     // they take no place among those kept.
                                     if (auto nudge = make_nudge(row, now)) nudges.push_back(*nudge);
                                   }
                                   // The newest 50, whatever the server sent.
                                   nudges = nudges.mid(0, kNudgesKept);
                                   if (nudges != self->incoming_nudges_) {
                                     self->incoming_nudges_ = std::move(nudges);
                                     emit self->incomingNudgesChanged();
                                   }
                                 }
                                 if (then) then();
                               });
}

}  // namespace travik::features::social
