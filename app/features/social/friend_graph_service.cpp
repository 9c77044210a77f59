#include "friend_graph_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUrlQuery>

#include "app/shell/age_bracket.h"
#include "app/shell/frame/app_services.h"

namespace travik::features::social {

using app::AccountSession;
using app::BackendClient;
using app::BackendFailure;
using app::BackendResult;

namespace {

QUrlQuery query_of(std::initializer_list<std::pair<QString, QString>> items) {
  QUrlQuery query;
  for (const auto& [key, value] : items) query.addQueryItem(key, value);
  return query;
}

QString in_list(const QList<QString>& ids) { return "in.(" + ids.join(',') + ")"; }

QList<QString> id_texts(const QList<QUuid>& ids) {
  QList<QString> texts;
  for (const QUuid& id : ids) texts.push_back(id_text(id));
  return texts;
}

// Runs `steps` one after another, then `then`.
void in_order(QList<std::function<void(FriendGraphService::Then)>> steps, FriendGraphService::Then then) {
  if (steps.isEmpty()) {
    if (then) then();
    return;
  }
  auto first = steps.takeFirst();
  first([steps = std::move(steps), then = std::move(then)]() mutable { in_order(std::move(steps), std::move(then)); });
}

using Load = void (FriendGraphService::*)(FriendGraphService::Then);

// One load of a sequence: runs it, then the next step; nothing once the
// service is gone.
std::function<void(FriendGraphService::Then)> load_step(QPointer<FriendGraphService> self, Load load) {
  return [self, load](FriendGraphService::Then next) {
    if (self) (self->*load)(std::move(next));
  };
}

// Calls `done` once `count` parts have finished.
struct Joiner {
  int left;
  FriendGraphService::Then done;
  void finished() {
    if (--left == 0 && done) done();
  }
};

// A successful answer read as JSON; an unreadable one is a decode failure.
template <class T>
std::optional<T> decoded(const BackendResult& result,
                         const std::function<std::optional<T>(const QJsonDocument&)>& decode) {
  const auto document = app::json_of(result);
  if (!document) return std::nullopt;
  return decode(*document);
}

}  // namespace

FriendGraphService::FriendGraphService(FriendGraphSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
  if (setup_.realtime) {
    connect(setup_.realtime.get(), &app::BackendRealtime::changed, this,
            [this](const QString& channel, const QString& table, const QString&) { on_change(channel, table); });
    connect(setup_.realtime.get(), &app::BackendRealtime::joined, this, [this](const QString& channel) {
      joined_.insert(channel);
      emit channelsChanged();
    });
    connect(setup_.realtime.get(), &app::BackendRealtime::join_refused, this, [this](const QString& channel) {
      joined_.remove(channel);
      emit channelsChanged();
    });
  }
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

FriendGraphService* FriendGraphService::of(app::AppServices& services) {
  if (auto* existing = services.findChild<FriendGraphService*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
  FriendGraphSetup setup;
  setup.client = services.backend();
  setup.session = services.account_session();
  setup.is_under13 = [] { return app::is_under13(); };
  if (!setup.client) {
    // Without a backend every call fails at once as offline.
    setup.client = new BackendClient(app::BackendConfig{}, &services);
  } else if (setup.client->configured()) {
    setup.realtime = std::make_unique<app::BackendRealtime>(setup.client->config());
  }
  return new FriendGraphService(std::move(setup), &services);
}

void FriendGraphService::set_recent_milestone(std::optional<FriendMilestone> milestone) {
  if (milestone == recent_milestone_) return;
  recent_milestone_ = std::move(milestone);
  emit recentMilestoneChanged();
}

std::optional<QString> FriendGraphService::current_user_id() const {
  if (!setup_.session || !setup_.session->signed_in()) return std::nullopt;
  return QString::fromStdString(setup_.session->user_id());
}

bool FriendGraphService::still_signed_in_as(const QString& user) const { return current_user_id() == user; }

// ---------------------------------------------------------------- sign-in

void FriendGraphService::on_auth_event(AccountSession::AuthEvent event) {
  using E = AccountSession::AuthEvent;
  switch (event) {
    case E::initial_session:
    case E::signed_in:
    case E::token_refreshed:
    case E::user_updated:
      if (current_user_id()) {
        sign_in_sequence();
      } else {
        reset_for_sign_out();
      }
      return;
    case E::signed_out:
    case E::user_deleted:
      reset_for_sign_out();
      return;
    case E::password_recovery:
    case E::mfa_challenge_verified:
      return;
  }
}

void FriendGraphService::sign_in_sequence() {
  QPointer<FriendGraphService> self(this);
  refresh_all([self] {
    if (self) self->join_channels();
  });
}

void FriendGraphService::refresh_all(Then then) {
  QPointer<FriendGraphService> self(this);
  auto step = [self](Load load) { return load_step(self, load); };
  in_order({step(&FriendGraphService::load_my_handle), step(&FriendGraphService::load_friends),
            step(&FriendGraphService::load_incoming_requests), step(&FriendGraphService::load_blocked_users),
            step(&FriendGraphService::fetch_incoming_nudges)},
           std::move(then));
}

void FriendGraphService::join_channels() {
  auto* live = setup_.realtime.get();
  if (!live) return;
  for (const QString& channel : {kStreakChannel, kNudgesChannel}) live->leave(channel);
  joined_.clear();
  emit channelsChanged();
  const QString token = setup_.client->session_token();
  if (token.isEmpty() || !current_user_id()) return;  // the backend admits no one without a session
  live->set_access_token(token);
  for (const QString& channel : {kStreakChannel, kNudgesChannel}) live->join(channel);
}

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
}

void FriendGraphService::on_change(const QString& channel, const QString& table) {
  // Payloads are never read or logged: a change only says what to reload.
  QPointer<FriendGraphService> self(this);
  auto step = [self](Load load) { return load_step(self, load); };
  if (channel == kNudgesChannel && table == "nudges") {
    fetch_incoming_nudges();
  } else if (channel == kStreakChannel && table == "friend_streaks") {
    load_friends();
    emit friendReviewsChanged();
  } else if (channel == kStreakChannel && table == "daily_review_marker") {
    emit friendReviewsChanged();
  } else if (channel == kStreakChannel && table == "friend_requests") {
    in_order({step(&FriendGraphService::load_incoming_requests), step(&FriendGraphService::load_friends)}, {});
  } else if (channel == kStreakChannel && table == "blocks") {
    in_order({step(&FriendGraphService::load_blocked_users), step(&FriendGraphService::load_friends),
              step(&FriendGraphService::load_incoming_requests)},
             {});
  }
}

// ---------------------------------------------------------------- loads

void FriendGraphService::as_current_user(Then then, std::function<void(const QString&, Then)> work) {
  const auto user = current_user_id();
  if (!user) {
    if (then) then();
    return;
  }
  work(*user, std::move(then));
}

template <class Row>
void FriendGraphService::read_by_ids(const QString& table, const QString& select, const QString& column,
                                     const QList<QString>& ids,
                                     std::function<std::optional<QList<Row>>(const QJsonDocument&)> decode,
                                     std::function<void(std::optional<QList<Row>>)> done) {
  if (ids.isEmpty()) {
    done(QList<Row>{});
    return;
  }
  struct Gathered {
    QList<std::optional<QList<Row>>> parts;
    int left = 0;
    std::function<void(std::optional<QList<Row>>)> done;
  };
  auto gathered = std::make_shared<Gathered>();
  const int chunks = (ids.size() + kIdsPerFilter - 1) / kIdsPerFilter;
  gathered->parts.resize(chunks);
  gathered->left = chunks;
  gathered->done = std::move(done);
  QPointer<FriendGraphService> self(this);
  for (int chunk = 0; chunk < chunks; ++chunk) {
    const QList<QString> part = ids.mid(chunk * kIdsPerFilter, kIdsPerFilter);
    setup_.client->read(table, query_of({{"select", select}, {column, in_list(part)}}),
                        [self, gathered, chunk, decode](BackendResult result) {
                          if (!self) return;
                          gathered->parts[chunk] = decoded<QList<Row>>(result, decode);
                          if (--gathered->left > 0) return;
                          QList<Row> rows;
                          for (const auto& part : gathered->parts) {
                            if (!part) {
                              gathered->done(std::nullopt);
                              return;
                            }
                            rows += *part;
                          }
                          gathered->done(std::move(rows));
                        });
  }
}

void FriendGraphService::fetch_handle_info(const QList<QUuid>& ids,
                                           std::function<void(QHash<QUuid, HandleInfo>)> done) {
  if (ids.isEmpty()) {
    done({});
    return;
  }
  const QList<QString> texts = id_texts(ids);
  QPointer<FriendGraphService> self(this);
  read_by_ids<HandleRow>(
      "handles", "user_id,handle", "user_id", texts, decode_handle_rows,
      [self, texts, done](std::optional<QList<HandleRow>> handles) {
        if (!self) return;
        if (!handles) {
          done({});
          return;
        }
        self->read_by_ids<ProfileRow>("profiles", "id,display_name", "id", texts, decode_profile_rows,
                                      [handles, done](std::optional<QList<ProfileRow>> profiles) {
                                        done(handle_info_of(*handles, profiles.value_or(QList<ProfileRow>{})));
                                      });
      });
}

void FriendGraphService::fetch_friend_streaks(const QString& viewer, const QList<QUuid>& ids,
                                              std::function<void(StreakMap)> done) {
  if (ids.isEmpty()) {
    done({});
    return;
  }
  struct Both {
    QList<StreakRow> by_a, by_b;
    int left = 2;
  };
  auto both = std::make_shared<Both>();
  auto finish = [both, viewer, done] {
    if (--both->left == 0) done(streak_map_of(viewer, both->by_a, both->by_b));
  };
  const QString select = "user_a,user_b,current_streak,longest_streak";
  const QList<QString> texts = id_texts(ids);
  read_by_ids<StreakRow>("friend_streaks", select, "user_a", texts, decode_streak_rows,
                         [both, finish](std::optional<QList<StreakRow>> rows) {
                           both->by_a = rows.value_or(QList<StreakRow>{});
                           finish();
                         });
  read_by_ids<StreakRow>("friend_streaks", select, "user_b", texts, decode_streak_rows,
                         [both, finish](std::optional<QList<StreakRow>> rows) {
                           both->by_b = rows.value_or(QList<StreakRow>{});
                           finish();
                         });
}

void FriendGraphService::load_my_handle(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    self->setup_.client->read("handles", query_of({{"select", "handle"}, {"user_id", "eq." + user}, {"limit", "1"}}),
                              [self, user, then](BackendResult result) {
                                if (!self) return;
                                const auto rows = decoded<QList<QString>>(
                                    result, [](const QJsonDocument& d) { return decode_texts(d, "handle"); });
                                if (rows && self->still_signed_in_as(user)) {
                                  std::optional<QString> handle;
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

void FriendGraphService::load_friends(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    auto publish = [self, user, then](QList<Friend> friends) {
      if (!self) return;
      if (self->still_signed_in_as(user) && friends != self->friends_) {
        self->friends_ = std::move(friends);
        emit self->friendsChanged();
      }
      if (then) then();
    };
    self->setup_.client->read(
        "friendships", query_of({{"select", "friend_id"}, {"user_id", "eq." + user}}),
        [self, user, then, publish](BackendResult result) {
          if (!self) return;
          const auto rows =
              decoded<QList<QString>>(result, [](const QJsonDocument& d) { return decode_texts(d, "friend_id"); });
          if (!rows) {
            if (then) then();
            return;
          }
          const QList<QUuid> ids = parsed_ids(*rows);
          if (ids.isEmpty()) {
            publish({});
            return;
          }
          struct Parts {
            QHash<QUuid, HandleInfo> handles;
            StreakMap streaks;
          };
          auto parts = std::make_shared<Parts>();
          auto joiner = std::make_shared<Joiner>(Joiner{2, [parts, ids, publish] {
                                                          publish(friends_of(ids, parts->handles, parts->streaks));
                                                        }});
          self->fetch_handle_info(ids, [parts, joiner](QHash<QUuid, HandleInfo> handles) {
            parts->handles = std::move(handles);
            joiner->finished();
          });
          self->fetch_friend_streaks(user, ids, [parts, joiner](StreakMap streaks) {
            parts->streaks = std::move(streaks);
            joiner->finished();
          });
        });
  });
}

void FriendGraphService::load_incoming_requests(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    auto publish = [self, user, then](QList<FriendRequest> requests) {
      if (!self) return;
      if (self->still_signed_in_as(user) && requests != self->incoming_requests_) {
        self->incoming_requests_ = std::move(requests);
        emit self->incomingRequestsChanged();
      }
      if (then) then();
    };
    self->setup_.client->read(
        "friend_requests",
        query_of({{"select", "id,from_user,to_user,created_at"},
                  {"to_user", "eq." + user},
                  {"status", "eq.pending"},
                  {"order", "created_at.desc"}}),
        [self, then, publish](BackendResult result) {
          if (!self) return;
          const auto rows = decoded<QList<RequestRow>>(result, decode_request_rows);
          if (!rows) {
            if (then) then();
            return;
          }
          QList<QString> senders;
          for (const RequestRow& row : *rows) senders.push_back(row.from_user);
          self->fetch_handle_info(parsed_ids(senders), [self, rows, publish](QHash<QUuid, HandleInfo> handles) {
            if (!self) return;
            QList<FriendRequest> requests;
            const QDateTime now = self->setup_.now();
            for (const RequestRow& row : *rows) {
              if (auto request = make_friend_request(row, handles, now)) requests.push_back(*request);
            }
            publish(std::move(requests));
          });
        });
  });
}

void FriendGraphService::load_blocked_users(Then then) {
  QPointer<FriendGraphService> self(this);
  as_current_user(std::move(then), [self](const QString& user, Then then) {
    auto publish = [self, user, then](QList<BlockedUser> blocked) {
      if (!self) return;
      if (self->still_signed_in_as(user) && blocked != self->blocked_users_) {
        self->blocked_users_ = std::move(blocked);
        emit self->blockedUsersChanged();
      }
      if (then) then();
    };
    self->setup_.client->read(
        "blocks", query_of({{"select", "blocked"}, {"blocker", "eq." + user}}),
        [self, then, publish](BackendResult result) {
          if (!self) return;
          const auto rows =
              decoded<QList<QString>>(result, [](const QJsonDocument& d) { return decode_texts(d, "blocked"); });
          if (!rows) {
            if (then) then();
            return;
          }
          const QList<QUuid> ids = parsed_ids(*rows);
          self->fetch_handle_info(ids, [ids, publish](QHash<QUuid, HandleInfo> handles) {
            QList<BlockedUser> blocked;
            for (const QUuid& id : ids) {
              if (handles.contains(id)) blocked.push_back(BlockedUser{id, handles.value(id).handle});
            }
            publish(std::move(blocked));
          });
        });
  });
}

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
  setup_.client->read("nudges",
                      query_of({{"select", "id,sender,recipient,sent_on,payload_kind,created_at,seen_at"},
                                {"recipient", "eq." + *user},
                                {"order", "created_at.desc"},
                                {"limit", QString::number(kNudgesKept)}}),
                      [self, user = *user, then](BackendResult result) {
                        if (!self) return;
                        const auto rows = decoded<QList<NudgeRow>>(result, decode_nudge_rows);
                        if (rows && self->still_signed_in_as(user)) {
                          QList<Nudge> nudges;
                          const QDateTime now = self->setup_.now();
                          for (const NudgeRow& row : *rows) {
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

// ---------------------------------------------------------------- changes

void FriendGraphService::retried(std::function<void(BackendClient::Done)> call,
                                 std::function<void(RetriedResult)> done) {
  with_backend_retry(this, setup_.retry_waits, std::move(call), std::move(done));
}

void FriendGraphService::search_users(const QString& query, Found found) {
  const QString trimmed = query.trimmed();
  if (setup_.is_under13() || grapheme_count(trimmed) < 2) {
    found(QList<SearchResult>{});
    return;
  }
  BackendClient* client = setup_.client;
  retried(
      [client, trimmed](BackendClient::Done done) {
        client->call("search_users_by_handle", {{"query", trimmed}}, [done](BackendResult result) {
          // An answer that does not read as hits counts as a failed call.
          if (result && !decoded<QList<SearchResult>>(result, decode_search_results))
            result = std::unexpected(BackendFailure{BackendFailure::Kind::decode, result->status, {}, "unreadable"});
          done(std::move(result));
        });
      },
      [found](RetriedResult outcome) {
        if (!outcome.result) {
          found(std::unexpected(map_friend_graph_error(outcome.result.error())));
          return;
        }
        found(*decoded<QList<SearchResult>>(outcome.result, decode_search_results));
      });
}

void FriendGraphService::send_request(const QUuid& to, Done done) {
  if (setup_.is_under13()) return done(FriendGraphError{FriendGraphErrorKind::coppa_restricted});
  const auto user = current_user_id();
  if (!user) return done(FriendGraphError{FriendGraphErrorKind::not_authenticated});
  BackendClient* client = setup_.client;
  const QJsonArray rows{QJsonObject{{"from_user", *user}, {"to_user", id_text(to)}}};
  retried([client, rows](BackendClient::Done d) { client->insert("friend_requests", rows, {}, d); },
          [done](RetriedResult outcome) {
            if (outcome.result) return done(std::nullopt);
            const BackendFailure& failure = outcome.result.error();
            // The first attempt's reply was lost and it was stored: the request is sent.
            if (outcome.earlier_reply_lost && failure.code == "23505") return done(std::nullopt);
            done(map_friend_request_error(failure));
          });
}

void FriendGraphService::respond(const QUuid& request_id, FriendRequestResponse response, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  const QString id = id_text(request_id);
  if (response == FriendRequestResponse::accept) {
    retried([client, id](BackendClient::Done d) { client->call("accept_friend_request", {{"request_id", id}}, d); },
            [self, done](RetriedResult outcome) {
              if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
              self->load_friends([self, done] {
                if (self) self->load_incoming_requests([done] { done(std::nullopt); });
              });
            });
    return;
  }
  const QString status = response == FriendRequestResponse::decline ? "declined" : "ignored";
  auto now = setup_.now;
  retried(
      [client, id, status, now](BackendClient::Done d) {
        // The answer's time is taken again at each attempt.
        client->update("friend_requests", query_of({{"id", "eq." + id}}),
                       {{"status", status}, {"responded_at", backend_time_text(now())}}, d, true);
      },
      [self, done](RetriedResult outcome) {
        if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
        self->load_incoming_requests([done] { done(std::nullopt); });
      });
}

void FriendGraphService::block(const QUuid& user, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  const QString id = id_text(user);
  retried([client, id](BackendClient::Done d) { client->call("block_user", {{"target", id}}, d); },
          [self, done](RetriedResult outcome) {
            if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
            auto step = [self](Load load) { return load_step(self, load); };
            in_order({step(&FriendGraphService::load_friends), step(&FriendGraphService::load_incoming_requests),
                      step(&FriendGraphService::load_blocked_users)},
                     [done] { done(std::nullopt); });
          });
}

void FriendGraphService::unfriend(const QUuid& user, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  const QString id = id_text(user);
  retried([client, id](BackendClient::Done d) { client->call("unfriend_user", {{"other", id}}, d); },
          [self, done](RetriedResult outcome) {
            if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
            self->load_friends([done] { done(std::nullopt); });
          });
}

void FriendGraphService::change_handle(const QString& handle, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  retried([client, handle](BackendClient::Done d) { client->call("change_handle", {{"new_handle", handle}}, d); },
          [self, handle, done](RetriedResult outcome) {
            if (outcome.result) {
              self->load_my_handle([done] { done(std::nullopt); });
              return;
            }
            const FriendGraphError error = map_friend_graph_error(outcome.result.error());
            const bool may_be_own_change = error.kind == FriendGraphErrorKind::handle_taken ||
                                           error.kind == FriendGraphErrorKind::handle_change_rate_limited;
            if (!outcome.earlier_reply_lost || !may_be_own_change) return done(error);
            // A lost reply may have carried the change: the stored handle says.
            self->load_my_handle([self, handle, error, done] {
              if (self && self->my_handle_ == handle) return done(std::nullopt);
              done(error);
            });
          });
}

void FriendGraphService::send_nudge(const QUuid& to, NudgeKind kind, NudgeDone done) {
  if (setup_.is_under13()) return done(NudgeError{NudgeErrorKind::coppa_restricted});
  const auto user = current_user_id();
  if (!user || !parse_uuid(*user)) return done(NudgeError{NudgeErrorKind::not_authenticated});
  QPointer<FriendGraphService> self(this);
  const QJsonArray rows{
      QJsonObject{{"sender", user->toLower()}, {"recipient", id_text(to)}, {"payload_kind", nudge_kind_text(kind)}}};
  setup_.client->insert("nudges", rows, {}, [self, to, done](BackendResult result) {
    if (!self) return;
    if (result) return done(std::nullopt);
    if (result.error().kind == BackendFailure::Kind::http && result.error().code == "23505") {
      NudgeError error{NudgeErrorKind::already_sent_today};
      for (const Friend& f : self->friends_) {
        if (f.id == to) {
          error.handle = f.handle;
          break;
        }
      }
      return done(error);
    }
    done(NudgeError{NudgeErrorKind::backend_failure});
  });
}

void FriendGraphService::mark_nudge_seen(const QUuid& nudge, std::function<void(bool)> done) {
  const auto user = current_user_id();
  if (!user) {
    if (done) done(false);
    return;
  }
  QPointer<FriendGraphService> self(this);
  setup_.client->update(
      "nudges", query_of({{"id", "eq." + id_text(nudge)}, {"recipient", "eq." + user->toLower()}}),
      {{"seen_at", backend_time_text(setup_.now())}},
      [self, nudge, done](BackendResult result) {
        if (!self) return;
        if (result) {
          for (Nudge& entry : self->incoming_nudges_) {
            if (entry.id != nudge) continue;
            entry.seen_at = self->setup_.now();
            emit self->incomingNudgesChanged();
            break;
          }
        }
        if (done) done(result.has_value());
      },
      true);
}

}  // namespace travik::features::social
