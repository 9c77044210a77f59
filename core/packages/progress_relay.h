// Carries progress events from a worker thread to the thread that owns the
// caller's sink, so that the sink is only ever called from that thread and
// sees the worker's events in the order they happened.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "core/packages/import_records.h"

namespace travik::packages {

class ProgressRelay : public ImportProgressSink {
 public:
  // Worker side: queues the event; never blocks on the receiving thread.
  void report(const ImportProgress& progress) override;
  // Worker side: no more events will come.
  void close();

  // Receiving side: passes each queued and later event on to `sink` (on the
  // calling thread) until close() has been called and the queue is empty.
  void forward_until_closed(ImportProgressSink& sink);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ImportProgress> queue_;
  bool closed_ = false;
};

}  // namespace travik::packages
