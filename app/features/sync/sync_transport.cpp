/*
 * Carries each backend call through a shared loop of attempts until it has one final outcome.
 * start() sends the request and hands a bad answer to failed(), which renews the token, gives up,
 * or pauses and calls start() again. An Attempt holds the call's state across these rounds and is
 * kept alive by the callbacks that share it. call() and run_chains() wait for outcomes in an event
 * loop of their own, while send() returns at once.
 */
#include "sync_transport.h"

#include <QEventLoop>
#include <deque>

namespace travik::features::sync {

using app::BackendFailure;
using app::BackendResponse;
using app::BackendResult;

namespace {
constexpr int kAttempts = 4;
// One pause for each attempt but the last, so this needs kAttempts - 1 entries.
constexpr int kPausesMs[] = {500, 1000, 2000};

SyncTransport::Outcome stopped_outcome() { return std::unexpected(SyncError::of(SyncError::Kind::stopped)); }
}  // namespace

// `failures` counts only failures worth another attempt. `renewed` stays set for the rest of the
// call, which limits it to one token renewal.
struct SyncTransport::Attempt {
  Call call;
  int failures = 0;
  bool renewed = false;
  std::function<void(Outcome)> done;
};

SyncTransport::SyncTransport(app::BackendConfig config, QString token, SyncTransportHooks hooks,
                             std::shared_ptr<app::ServerClock> server_clock)
    : client_(std::make_unique<app::BackendClient>(std::move(config))), hooks_(std::move(hooks)) {
  client_->set_session_token(token);
  client_->set_server_clock(std::move(server_clock));
}

SyncTransport::~SyncTransport() { alive_.reset(); }

void SyncTransport::start(std::shared_ptr<Attempt> attempt) {
  if (stopping()) return attempt->done(stopped_outcome());
  attempt->call.request(*client_, [this, alive = std::weak_ptr(alive_), attempt](BackendResult result) {
    // Must come before any use of `this`, which may be gone when the answer arrives.
    if (alive.expired()) return;
    if (!result) return failed(attempt, result.error());
    if (attempt->call.check) {
      // A successful answer that fails its check becomes a decode failure and takes the same path
      // as a failed request, keeping the answer's status.
      if (auto unreadable = attempt->call.check(*result))
        return failed(attempt, BackendFailure{BackendFailure::Kind::decode, result->status, {}, *unreadable});
    }
    attempt->done(std::move(*result));
  });
}

void SyncTransport::log_failure(const QString& line) const {
  if (hooks_.log) hooks_.log(line);
}

void SyncTransport::failed(std::shared_ptr<Attempt> attempt, const BackendFailure& failure) {
  if (stopping()) return attempt->done(stopped_outcome());
  const QString label = attempt->call.label;
  if (failure.kind == BackendFailure::Kind::http && failure.status == 401 && !attempt->renewed) {
    // Set before the renewal is tried, so a second 401 falls through to the checks below, as does
    // the first when no token comes back. A renewal does not add to `failures`, so the call keeps
    // its four attempts.
    attempt->renewed = true;
    const QString token = hooks_.renew_token ? hooks_.renew_token() : QString();
    if (!token.isEmpty()) {
      client_->set_session_token(token);
      return start(attempt);
    }
  }
  if (is_authorization_failure(failure)) {
    log_failure(QStringLiteral("[SyncService] %1 refused by server authorization: %2").arg(label, describe(failure)));
    return attempt->done(std::unexpected(SyncError::backend(SyncError::Kind::notPermitted, failure)));
  }
  if (!is_transient(failure)) {
    log_failure(QStringLiteral("[SyncService] %1 refused: %2").arg(label, describe(failure)));
    return attempt->done(std::unexpected(SyncError::backend(SyncError::Kind::refused, failure)));
  }
  ++attempt->failures;
  log_failure(QStringLiteral("[SyncService] %1 attempt %2 failed: %3")
                  .arg(label)
                  .arg(attempt->failures)
                  .arg(describe(failure)));
  // The kind is the same for whichever call ran out of attempts, not only for uploads.
  if (attempt->failures >= kAttempts)
    return attempt->done(std::unexpected(SyncError::backend(SyncError::Kind::uploadFailedAfterRetries, failure)));
  // The first failure waits 500 ms, the second 1000 and the third 2000. The fourth has returned
  // above, so the index never passes 2.
  hooks_.pause(kPausesMs[attempt->failures - 1], [this, alive = std::weak_ptr(alive_), attempt] {
    if (!alive.expired()) start(attempt);
  });
}

void SyncTransport::watch_for_stop(QTimer& timer) {
  if (!hooks_.stopped) return;
  // The timer fires in the waiting caller's event loop. Aborting ends requests under way but not a
  // pause, whose end leads to start(), where the stop is seen.
  QObject::connect(&timer, &QTimer::timeout, client_.get(), [this] {
    if (stopping()) client_->abort_calls();
  });
  timer.start(kSyncStopCheckMs);
}

SyncTransport::Outcome SyncTransport::call(Call call) {
  std::optional<Outcome> outcome;
  QEventLoop loop;
  QTimer stop_check;
  watch_for_stop(stop_check);
  auto attempt = std::make_shared<Attempt>();
  attempt->call = std::move(call);
  attempt->done = [&](Outcome o) {
    outcome = std::move(o);
    loop.quit();
  };
  start(attempt);
  // The outcome may already be there, for instance when start() finds the run stopping. quit() has
  // no effect on a loop not yet running, so exec() would then wait for good.
  if (!outcome) loop.exec();
  return std::move(*outcome);
}

void SyncTransport::send(Call call, std::function<void(Outcome)> done) {
  auto attempt = std::make_shared<Attempt>();
  attempt->call = std::move(call);
  attempt->done = std::move(done);
  start(attempt);
}

// Keeps `running` chains going and refills from `waiting` as they end. With three chains and
// `in_flight` 2, chains 0 and 1 start, and chain 2 follows when either ends. Each chain needs at
// least one call, and `in_flight` must be above zero for anything to start.
std::optional<SyncError> SyncTransport::run_chains(std::vector<Chain> chains, int in_flight) {
  std::optional<SyncError> first_failure;
  std::deque<size_t> waiting;
  for (size_t i = 0; i < chains.size(); ++i) waiting.push_back(i);
  int running = 0;
  QEventLoop loop;
  QTimer stop_check;
  watch_for_stop(stop_check);

  // Runs call `step` of chain `index`; on its end, the next call or the next chain.
  std::function<void(size_t, size_t)> run_step;
  std::function<void()> fill = [&] {
    while (running < in_flight && !waiting.empty() && !first_failure) {
      const size_t index = waiting.front();
      waiting.pop_front();
      ++running;
      run_step(index, 0);
    }
    if (running == 0) loop.quit();
  };
  run_step = [&](size_t index, size_t step) {
    Chain& chain = chains[index];
    auto attempt = std::make_shared<Attempt>();
    attempt->call = chain.calls[step];
    attempt->done = [&, index, step](Outcome outcome) {
      Chain& current = chains[index];
      std::optional<SyncError> error;
      if (!outcome)
        error = outcome.error();
      else if (current.then)
        error = current.then(step, *outcome);
      // Once some chain has failed, the others end after the call they have under way, even with
      // calls left.
      if (!error && step + 1 < current.calls.size() && !first_failure) return run_step(index, step + 1);
      if (error && !first_failure) first_failure = error;
      --running;
      fill();
    };
    start(attempt);
  };
  fill();
  // Chains that all ended inside fill() leave `running` at 0, and their quit() came too early to
  // end this loop.
  if (running > 0) loop.exec();
  return first_failure;
}

}  // namespace travik::features::sync
