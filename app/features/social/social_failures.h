// How the friend graph treats a failed backend call: which failures are
// worth another attempt, and which text a failure shows.
#pragma once

#include <QList>
#include <QObject>
#include <functional>

#include "app/shell/backend/backend_client.h"
#include "social_records.h"

namespace travik::features::social {

// No answer, an unreadable answer, 408, 429 or a server error. A refusal
// with a reason (a taken handle, a duplicate request, a row rule) will not
// change on a second attempt and is shown at once.
bool worth_retrying(const app::BackendFailure& failure);

// The rule for every operation but sending a request.
FriendGraphError map_friend_graph_error(const app::BackendFailure& failure);
// The rule for sending a request: duplicates, row rules and the daily limit
// first, then the general rule.
FriendGraphError map_friend_request_error(const app::BackendFailure& failure);

// The waits between the attempts of one call: four attempts at most.
inline const QList<int> kRetryWaitsMs = {500, 1000, 2000};

// The outcome of a call with retries: the last attempt's result, and whether
// an earlier attempt went unanswered (its request may have been applied).
struct RetriedResult {
  app::BackendResult result;
  bool earlier_reply_lost = false;
};

// Makes `call` (which starts one attempt and hands its result to the given
// function) until it succeeds, fails in a way not worth retrying, or has
// been made 1 + waits.size() times. `done` runs on the thread of `context`,
// and never when `context` is gone.
void with_backend_retry(QObject* context, const QList<int>& waits, std::function<void(app::BackendClient::Done)> call,
                        std::function<void(RetriedResult)> done);

}  // namespace travik::features::social
