// The friend graph's changes: search, friend requests and their answers,
// blocking, unfriending, handle changes and nudges. Each reports its
// outcome to its caller and reloads what it changed.
#include <QJsonArray>
#include <QJsonObject>

#include "friend_graph_service.h"

namespace travik::features::social {

using app::BackendClient;
using app::BackendFailure;
using app::BackendResult;

// Hands the work to with_backend_retry with this service as owner and the waits from its setup.
// `call` may run several times, so it has to build its request from captured copies and pass each
// attempt's answer to the Done it is given. The outcome carries the result and whether an earlier
// attempt's reply was lost.
void FriendGraphService::retried(std::function<void(BackendClient::Done)> call,
                                 std::function<void(RetriedResult)> done) {
  with_backend_retry(this, setup_.retry_waits, std::move(call), std::move(done));
}

// An under-13 account or a text of fewer than two graphemes gets an empty list with no request: "
// a " trims to one and stops here, "ab" goes out. The answer is decoded twice, inside each attempt
// so that unreadable hits reach the retry as a failure, and at the end for the caller.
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
          if (result) {
            if (auto hits = decoded<QList<SearchResult>>(result, decode_search_results); !hits)
              result = std::unexpected(hits.error());
          }
          done(std::move(result));
        });
      },
      [found](RetriedResult outcome) {
        if (!outcome.result) {
          found(std::unexpected(map_friend_graph_error(outcome.result.error())));
          return;
        }
        // Dereferenced without a check because the attempt already turned an answer that does not
        // decode into an error.
        found(*decoded<QList<SearchResult>>(outcome.result, decode_search_results));
      });
}

// The age gate comes before the sign-in check, so an under-13 account is told coppa_restricted
// even when signed out. Nothing is reloaded on success, since the request list kept here holds
// incoming requests, not sent ones.
void FriendGraphService::send_request(const QUuid& to, Done done) {
  if (setup_.is_under13()) return done(FriendGraphError{FriendGraphErrorKind::coppa_restricted});
  const auto user = current_user_id();
  if (!user) return done(FriendGraphError{FriendGraphErrorKind::not_authenticated});
  BackendClient* client = setup_.client;
  const QJsonArray rows{QJsonObject{{"from_user", *user}, {"to_user", id_text(to)}}};
  retried([client, rows](BackendClient::Done d) { client->insert("friend_requests", rows, {}, d); },
          [done](RetriedResult outcome) {
            if (outcome.result) return done(std::nullopt);
            // The code alone does not settle it: 23505 with no earlier reply lost is a real
            // refusal and goes on to map_friend_request_error.
            const BackendFailure& failure = outcome.result.error();
            // The first attempt's reply was lost and it was stored: the request is sent.
            if (outcome.earlier_reply_lost && failure.code == "23505") return done(std::nullopt);
            done(map_friend_request_error(failure));
          });
}

// Accepting can add a friend, so friends and requests are both reloaded; the other answers update
// the request's own row and reload requests alone. `done` reports success once the reloads have
// finished, even if one of them failed: that failure is kept for read_failure() instead.
void FriendGraphService::respond(const QUuid& request_id, FriendRequestResponse response, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  const QString id = id_text(request_id);
  if (response == FriendRequestResponse::accept) {
    retried(
        [client, id](BackendClient::Done d) {
          client->call("accept_friend_request", {{"request_id", id}}, d);
        },
        [self, done](RetriedResult outcome) {
          if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
          self->load_friends([self, done] {
            if (self) self->load_incoming_requests([done] { done(std::nullopt); });
          });
        });
    return;
  }
  // Accept has returned above, so a response other than decline is written as "ignored".
  const QString status = response == FriendRequestResponse::decline ? "declined" : "ignored";
  auto clock = setup_.clock;
  retried(
      [client, id, status, clock](BackendClient::Done d) {
        // The answer's time is taken again at each attempt.
        client->update("friend_requests", query_of({{"id", "eq." + id}}),
                       {{"status", status}, {"responded_at", backend_time_text(clock.now_utc())}}, d, true);
      },
      [self, done](RetriedResult outcome) {
        if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
        self->load_incoming_requests([done] { done(std::nullopt); });
      });
}

// Reloads the same three lists as on_change does for the blocks table, one after another, and
// reports success after the last.
void FriendGraphService::block(const QUuid& user, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  const QString id = id_text(user);
  retried(
      [client, id](BackendClient::Done d) {
        client->call("block_user", {{"target", id}}, d);
      },
      [self, done](RetriedResult outcome) {
        if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
        // With the service gone there is nothing left to reload, and `done` is not called.
        if (!self) return;
        self->load_in_order({&FriendGraphService::load_friends, &FriendGraphService::load_incoming_requests,
                             &FriendGraphService::load_blocked_users},
                            [done] { done(std::nullopt); });
      });
}

void FriendGraphService::unfriend(const QUuid& user, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  const QString id = id_text(user);
  retried(
      [client, id](BackendClient::Done d) {
        client->call("unfriend_user", {{"other", id}}, d);
      },
      [self, done](RetriedResult outcome) {
        if (!outcome.result) return done(map_friend_graph_error(outcome.result.error()));
        self->load_friends([done] { done(std::nullopt); });
      });
}

// Success is reported after load_my_handle, so the caller finds the new handle already in place. A
// failure is taken at its word unless a lost reply leaves open whether the change went through.
void FriendGraphService::change_handle(const QString& handle, Done done) {
  BackendClient* client = setup_.client;
  QPointer<FriendGraphService> self(this);
  retried(
      [client, handle](BackendClient::Done d) {
        client->call("change_handle", {{"new_handle", handle}}, d);
      },
      [self, handle, done](RetriedResult outcome) {
        if (outcome.result) {
          self->load_my_handle([done] { done(std::nullopt); });
          return;
        }
        const FriendGraphError error = map_friend_graph_error(outcome.result.error());
        // Both errors can be caused by this call's own first attempt. If that attempt stored
        // "mira" and its reply was lost, the second may be refused because "mira" is taken or
        // because the handle has just changed.
        const bool may_be_own_change = error.kind == FriendGraphErrorKind::handle_taken ||
                                       error.kind == FriendGraphErrorKind::handle_change_rate_limited;
        if (!outcome.earlier_reply_lost || !may_be_own_change) return done(error);
        // A lost reply may have carried the change: the stored handle says.
        self->load_my_handle([self, handle, error, done] {
          // A failed reload leaves my_handle_ as it was, so unless that already matches, the first
          // error stands.
          if (self && self->my_handle_ == handle) return done(std::nullopt);
          done(error);
        });
      });
}

// Sent once, without retried(), so a 23505 here cannot come from an earlier attempt of the same
// call and is reported as already sent today.
void FriendGraphService::send_nudge(const QUuid& to, NudgeKind kind, NudgeDone done) {
  if (setup_.is_under13()) return done(NudgeError{NudgeErrorKind::coppa_restricted});
  const auto user = current_user_id();
  // The id must also read as a UUID, because it is written into the row as the sender.
  if (!user || !parse_uuid(*user)) return done(NudgeError{NudgeErrorKind::not_authenticated});
  QPointer<FriendGraphService> self(this);
  const QJsonArray rows{
      QJsonObject{{"sender", user->toLower()}, {"recipient", id_text(to)}, {"payload_kind", nudge_kind_text(kind)}}};
  setup_.client->insert("nudges", rows, {}, [self, to, done](BackendResult result) {
    if (!self) return;
    if (result) return done(std::nullopt);
    if (result.error().kind == BackendFailure::Kind::http && result.error().code == "23505") {
      NudgeError error{NudgeErrorKind::already_sent_today};
      // The handle is looked up in the friends already loaded, to name the recipient in the error;
      // for someone not in that list it stays unset.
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

// Updates the backend first and the local copy only after that succeeded, so a failed call leaves
// the nudge unseen here too. `done` may be empty.
void FriendGraphService::mark_nudge_seen(const QUuid& nudge, std::function<void(bool)> done) {
  const auto user = current_user_id();
  if (!user) {
    if (done) done(false);
    return;
  }
  QPointer<FriendGraphService> self(this);
  setup_.client->update(
      "nudges", query_of({{"id", "eq." + id_text(nudge)}, {"recipient", "eq." + user->toLower()}}),
      {{"seen_at", backend_time_text(setup_.clock.now_utc())}},
      [self, nudge, done](BackendResult result) {
        if (!self) return;
        if (result) {
          for (Nudge& entry : self->incoming_nudges_) {
            if (entry.id != nudge) continue;
            // The clock is read again, so this time can be slightly later than the one sent; the
            // next fetch replaces it with the stored value.
            entry.seen_at = self->setup_.clock.now_utc();
            emit self->incomingNudgesChanged();
            break;
          }
        }
        if (done) done(result.has_value());
      },
      true);
}

}  // namespace travik::features::social
