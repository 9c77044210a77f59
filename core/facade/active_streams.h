// The running explanation streams by the token the application chose, so
// that a cancel can reach them. Not locked itself: the facade keeps it
// behind its own mutex.
//
// A cancel may overtake the start of its stream (the application sends it
// from another thread): a cancel for a token that is not running is kept,
// and the stream that registers under that token later is cancelled at
// once. Only the newest kEarlyCancelMemory such cancels are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace travik::facade {

class ActiveStreams {
 public:
  using Abort = std::function<void()>;
  static constexpr std::size_t kEarlyCancelMemory = 256;

  // Registers stream `stream_id` under `token`, replacing (without
  // aborting) a stream that still holds the token. False when the token was
  // cancelled before, or every stream was (close): nothing is registered
  // and the caller aborts.
  bool add(const std::string& token, std::uint64_t stream_id, Abort abort);

  // Takes the token's running stream out and returns its abort; when none
  // runs under it, remembers the cancel and returns none.
  std::optional<Abort> cancel(const std::string& token);

  // Takes every running stream out and returns their aborts; every later
  // add is refused.
  std::vector<Abort> close();

  // Removes the token's entry only while it still belongs to `stream_id`.
  void finish(const std::string& token, std::uint64_t stream_id);

  std::size_t size() const { return running_.size(); }

 private:
  struct Running {
    std::uint64_t stream_id = 0;
    Abort abort;
  };
  std::map<std::string, Running> running_;
  std::deque<std::string> early_cancels_;
  bool closed_ = false;
};

}  // namespace travik::facade
