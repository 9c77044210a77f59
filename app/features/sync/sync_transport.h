// The backend calls of one sync run, made on the run's worker thread over a
// backend client of its own. Every call goes through the retry routine: up
// to four attempts with pauses of 0.5, 1 and 2 s, for failures worth
// another attempt only (no answer, an unreadable answer, 408, 429, 5xx). A
// refusal is never retried; a 401 first renews the session once and then
// counts as a refusal when it comes again.
#pragma once

#include <QString>
#include <QTimer>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/backend/backend_client.h"
#include "sync_error.h"

namespace travik::features::sync {

// How often a run that waits looks whether it is to stop.
inline constexpr int kSyncStopCheckMs = 50;

struct SyncTransportHooks {
  // A fresh access token for the signed-in user, empty when there is none
  // any more; called on the worker thread, may block it.
  std::function<QString()> renew_token;
  // Runs `next` after `ms` milliseconds on the calling thread (injected by tests).
  std::function<void(int ms, std::function<void()> next)> pause;
  // A failure line for the log ("[SyncService] ..."); none: not logged.
  std::function<void(const QString&)> log;
  // True once the run is to end (the application quits), asked from any
  // thread: the call under way ends at once and no other starts, each
  // failing as `stopped`. None: never.
  std::function<bool()> stopped;
};

class SyncTransport {
 public:
  using Request = std::function<void(app::BackendClient&, app::BackendClient::Done)>;
  // Checks a successful answer; an error text makes it count as unreadable.
  using Check = std::function<std::optional<QString>(const app::BackendResponse&)>;
  using Outcome = std::expected<app::BackendResponse, SyncError>;

  struct Call {
    QString label;
    Request request;
    Check check;
  };

  // `server_clock` hears every answer's time (null: nothing does).
  SyncTransport(app::BackendConfig config, QString token, SyncTransportHooks hooks,
                std::shared_ptr<app::ServerClock> server_clock = nullptr);
  ~SyncTransport();

  // One call, to its final outcome.
  Outcome call(Call call);
  // One call without waiting: `done` gets its final outcome later, on this
  // thread's event loop, unless the transport is gone by then (destroying
  // it cancels the calls under way and their pauses).
  void send(Call call, std::function<void(Outcome)> done);

  // Chains of calls, at most `in_flight` chains at once; within a chain the
  // calls run in order, each starting after the one before succeeded, and
  // `then` (if any) runs on each outcome. After the first failure no new
  // chain starts; the chains under way finish. Returns that first failure.
  struct Chain {
    std::vector<Call> calls;
    std::function<std::optional<SyncError>(size_t index, const app::BackendResponse&)> then;
  };
  std::optional<SyncError> run_chains(std::vector<Chain> chains, int in_flight);

  app::BackendClient& client() { return *client_; }

 private:
  struct Attempt;
  void start(std::shared_ptr<Attempt> attempt);
  void failed(std::shared_ptr<Attempt> attempt, const app::BackendFailure& failure);
  void log_failure(const QString& line) const;
  bool stopping() const { return hooks_.stopped && hooks_.stopped(); }
  // While `timer` runs, the calls under way end as soon as `stopped` says so.
  void watch_for_stop(QTimer& timer);

  std::unique_ptr<app::BackendClient> client_;
  SyncTransportHooks hooks_;
  // Answers and pauses that arrive after the transport is gone find this expired.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace travik::features::sync
