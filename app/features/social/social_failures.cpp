/*
 * Decides what a failed backend call leads to: another attempt, or an error kind whose text the
 * user sees. The two mapping functions read the HTTP code first and then phrases in the message,
 * and the one for friend requests falls through to the general one. with_backend_retry puts the
 * whole call into one shared state, which the pending reply or timer keeps alive until the last
 * attempt reports.
 */
#include "social_failures.h"

#include <QPointer>
#include <QTimer>
#include <memory>

namespace travik::features::social {

using app::BackendFailure;

bool worth_retrying(const BackendFailure& failure) {
  switch (failure.kind) {
    case BackendFailure::Kind::offline:
    case BackendFailure::Kind::decode: return true;
    case BackendFailure::Kind::http: return failure.status == 408 || failure.status == 429 || failure.status >= 500;
  }
  // Reached only by a kind outside the listed ones, which is not retried.
  return false;
}

FriendGraphError map_friend_graph_error(const BackendFailure& failure) {
  using K = FriendGraphErrorKind;
  if (failure.kind != BackendFailure::Kind::http) return {K::network_failed};
  // 23505 is PostgreSQL's code for a unique violation. Here it means the handle is in use;
  // map_friend_request_error gives the same code another meaning.
  if (failure.code == "23505") return {K::handle_taken};
  const QString m = failure.message.toLower();
  struct Phrase {
    const char* text;
    K kind;
  };
  // Tried from top to bottom, and the first phrase found decides. The message is put in lower case
  // before the search, so a phrase with a capital letter would never match.
  static constexpr Phrase kPhrases[] = {
      {"30 days", K::handle_change_rate_limited},
      {"invalid handle format", K::invalid_handle_format},
      {"request not found", K::request_not_found},
      {"cannot block self", K::cannot_block_self},
      {"rate limit", K::rate_limited},
      // The backend's own age rule: shown as such rather than as a lost connection.
      {"not available on this account", K::coppa_restricted},
  };
  for (const Phrase& phrase : kPhrases) {
    if (m.contains(QLatin1String(phrase.text))) return {phrase.kind};
  }
  return {K::network_failed};
}

FriendGraphError map_friend_request_error(const BackendFailure& failure) {
  using K = FriendGraphErrorKind;
  if (failure.kind != BackendFailure::Kind::http) return map_friend_graph_error(failure);
  if (failure.code == "23505") return {K::already_requested};
  const QString m = failure.message.toLower();
  // Stands before the check for 42501, because a refusal with that code and this message would
  // otherwise show as a blocked relationship.
  if (m.contains("not available on this account")) return {K::coppa_restricted};
  if (failure.code == "42501" || m.contains("row-level security")) return {K::blocked_relationship};
  // "friend request limit" does not contain "rate limit", so the general table would miss it and
  // report a lost connection.
  if (m.contains("friend request limit")) return {K::rate_limited};
  return map_friend_graph_error(failure);
}

namespace {

// What one call carries from attempt to attempt. `attempt` counts the waits already used and is
// the index of the next one.
struct RetryState {
  QPointer<QObject> context;
  QList<int> waits;
  std::function<void(app::BackendClient::Done)> call;
  std::function<void(RetriedResult)> done;
  int attempt = 0;
  bool lost = false;
};

void attempt(std::shared_ptr<RetryState> state) {
  state->call([state](app::BackendResult result) {
    // The result is dropped without calling `done`, and the state goes with the last callback that
    // holds it.
    if (!state->context) return;
    // With waits of 500, 1000 and 2000, the first three failures find attempt at 0, 1 and 2 and
    // try again; the fourth finds 3, which equals the size, and is reported. `error()` is read
    // only once `!result` holds.
    const bool again = !result && worth_retrying(result.error()) && state->attempt < state->waits.size();
    if (!again) {
      state->done(RetriedResult{std::move(result), state->lost});
      return;
    }
    // Set only when another attempt follows, so an unanswered last attempt shows in its result and
    // not in this flag.
    if (result.error().kind == BackendFailure::Kind::offline) state->lost = true;
    const int wait = state->waits[state->attempt++];
    // With the context given to the timer, Qt drops the pending attempt when that object is
    // destroyed.
    QTimer::singleShot(wait, state->context, [state] { attempt(state); });
  });
}

}  // namespace

void with_backend_retry(QObject* context, const QList<int>& waits, std::function<void(app::BackendClient::Done)> call,
                        std::function<void(RetriedResult)> done) {
  auto state = std::make_shared<RetryState>();
  state->context = context;
  state->waits = waits;
  state->call = std::move(call);
  state->done = std::move(done);
  attempt(std::move(state));
}

}  // namespace travik::features::social
