#include "core/packages/progress_relay.h"

#include <utility>

namespace travik::packages {

void ProgressRelay::report(const ImportProgress& progress) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(progress);
  }
  changed_.notify_one();
}

void ProgressRelay::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_one();
}

void ProgressRelay::forward_until_closed(ImportProgressSink& sink) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closed, and everything passed on
    ImportProgress next = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();  // the sink may take its time; the worker goes on queueing
    sink.report(next);
    lock.lock();
  }
}

}  // namespace travik::packages
