/*
 * Settles the race between a stream's start, its cancel and its end: whichever of cancel, close
 * and finish takes an entry out first leaves nothing for the others. Aborts are handed back rather
 * than called, so the caller can run them after releasing its lock.
 */
#include "core/facade/active_streams.h"

#include <algorithm>

namespace travik::facade {

bool ActiveStreams::add(const std::string& token, std::uint64_t stream_id, Abort abort) {
  if (closed_) return false;
  auto early = std::find(early_cancels_.begin(), early_cancels_.end(), token);
  if (early != early_cancels_.end()) {
    // Used up by the one registration it stops; the next add under this token succeeds.
    early_cancels_.erase(early);
    return false;
  }
  running_[token] = Running{stream_id, std::move(abort)};
  return true;
}

std::optional<ActiveStreams::Abort> ActiveStreams::cancel(const std::string& token) {
  auto found = running_.find(token);
  if (found == running_.end()) {
    if (std::find(early_cancels_.begin(), early_cancels_.end(), token) == early_cancels_.end()) {
      early_cancels_.push_back(token);
      if (early_cancels_.size() > kEarlyCancelMemory) early_cancels_.pop_front();
    }
    return std::nullopt;
  }
  Abort abort = std::move(found->second.abort);
  running_.erase(found);
  return abort;
}

std::vector<ActiveStreams::Abort> ActiveStreams::close() {
  closed_ = true;
  std::vector<Abort> aborts;
  aborts.reserve(running_.size());
  for (auto& [token, running] : running_) aborts.push_back(std::move(running.abort));
  running_.clear();
  return aborts;
}

void ActiveStreams::finish(const std::string& token, std::uint64_t stream_id) {
  auto found = running_.find(token);
  // A replaced stream may finish late: once the token has passed from id 1 to id 2, finish with id
  // 1 changes nothing.
  if (found != running_.end() && found->second.stream_id == stream_id) running_.erase(found);
}

}  // namespace travik::facade
