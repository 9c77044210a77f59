// The moments the clients of a test server closed their connections, noted
// by the server's threads and taken by the test one by one. Header-only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace travik::testing {

class ClientCloses {
 public:
  using Moment = std::chrono::steady_clock::time_point;

  // A client closed its connection now.
  void note() {
    std::lock_guard lock(mutex_);
    closes_.push_back(std::chrono::steady_clock::now());
    changed_.notify_all();
  }

  // When the next close not yet taken happened: waits up to `timeout` for one.
  std::optional<Moment> wait_for_next(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return !closes_.empty(); })) return std::nullopt;
    const Moment when = closes_.front();
    closes_.pop_front();
    return when;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Moment> closes_;
};

}  // namespace travik::testing
