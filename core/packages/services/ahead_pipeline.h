// Work split into numbered chunks, produced by a few worker threads ahead of
// the one thread that consumes the chunks in order. Workers run at most
// `window` chunks ahead of the consumer, which bounds the memory held in
// produced but unconsumed chunks. Without workers every chunk is produced
// on the consumer's thread when it asks for it.
//
// The producer must be safe to call from several threads at once and give
// the same chunk for the same index whichever thread calls it; the results
// then do not depend on the number of workers. An exception the producer
// throws for a chunk reaches the consumer when it takes that chunk, as it
// would without workers.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace travik::packages {

template <class Chunk>
class AheadPipeline {
 public:
  using Produce = std::function<Chunk(std::size_t index)>;

  AheadPipeline(std::size_t chunk_count, std::size_t workers, std::size_t window, Produce produce)
      : chunk_count_(chunk_count),
        window_(std::max<std::size_t>(window, 1)),
        produce_(std::move(produce)),
        slots_(window_) {
    workers = std::min(workers, chunk_count);
    workers_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
  }

  AheadPipeline(const AheadPipeline&) = delete;
  AheadPipeline& operator=(const AheadPipeline&) = delete;

  // Stops the workers after the chunk each is producing, and joins them.
  ~AheadPipeline() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    workers_.clear();
  }

  // Chunk `index`; indexes are taken once each, in order from 0.
  Chunk take(std::size_t index) {
    if (workers_.empty()) return produce_(index);
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[index % window_];
    changed_.wait(lock, [&] { return slot.chunk.has_value() || slot.error; });
    std::optional<Chunk> chunk = std::exchange(slot.chunk, std::nullopt);
    std::exception_ptr error = std::exchange(slot.error, nullptr);
    consumed_ = index + 1;
    lock.unlock();
    changed_.notify_all();
    if (error) std::rethrow_exception(error);
    return std::move(*chunk);
  }

 private:
  void work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || next_ >= chunk_count_ || next_ < consumed_ + window_; });
      if (stopping_ || next_ >= chunk_count_) return;
      const std::size_t index = next_++;
      lock.unlock();
      Slot produced;
      try {
        produced.chunk.emplace(produce_(index));
      } catch (...) {
        produced.error = std::current_exception();
      }
      lock.lock();
      slots_[index % window_] = std::move(produced);
      lock.unlock();
      changed_.notify_all();
    }
  }

  // A produced chunk, or what the producer threw instead.
  struct Slot {
    std::optional<Chunk> chunk;
    std::exception_ptr error;
  };

  const std::size_t chunk_count_;
  const std::size_t window_;
  const Produce produce_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;   // chunk i waits in slot i % window
  std::size_t next_ = 0;      // the next chunk a worker produces
  std::size_t consumed_ = 0;  // chunks the consumer has taken
  bool stopping_ = false;
  std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

// Worker threads for an import of `items` items split into chunks of
// `chunk_size`: none for an import of a few chunks, else one less than
// the cores this process may run on (the consumer takes one), at most 3.
// `requested` overrides the choice.
std::size_t import_worker_count(std::optional<std::size_t> requested, std::size_t items, std::size_t chunk_size);

}  // namespace travik::packages
