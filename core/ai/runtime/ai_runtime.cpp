#include "core/ai/runtime/ai_runtime.h"

namespace travik::ai {

AiRuntime::AiRuntime() : loop_thread_([this] { drain(loop_); }) {}

AiRuntime::~AiRuntime() {
  for (Queue* queue : {&loop_, &pool_}) {
    std::lock_guard lock(queue->mutex);
    queue->stopping = true;
    queue->ready.notify_all();
  }
  loop_thread_.join();
  std::lock_guard lock(pool_threads_mutex_);
  for (auto& thread : pool_threads_) thread.join();
}

AiRuntime& AiRuntime::process() {
  // Made on first use and never destroyed while the process runs: spawned
  // tasks may still hold work on it during static destruction.
  static AiRuntime* runtime = new AiRuntime();
  return *runtime;
}

void AiRuntime::spawn(Job job) {
  std::lock_guard lock(loop_.mutex);
  loop_.jobs.push_back(std::move(job));
  loop_.ready.notify_one();
}

bool AiRuntime::on_loop_thread() const { return std::this_thread::get_id() == loop_thread_.get_id(); }

void AiRuntime::run_blocking(Job job) {
  bool grow = false;
  {
    std::lock_guard lock(pool_.mutex);
    pool_.jobs.push_back(std::move(job));
    // Every idle worker will take one job; more jobs than idle workers need
    // a new worker.
    grow = pool_.jobs.size() > pool_.idle;
    pool_.ready.notify_one();
  }
  if (grow) {
    std::lock_guard lock(pool_threads_mutex_);
    pool_threads_.emplace_back([this] { drain(pool_); });
  }
}

void AiRuntime::drain(Queue& queue) {
  std::unique_lock lock(queue.mutex);
  for (;;) {
    ++queue.idle;
    queue.ready.wait(lock, [&] { return queue.stopping || !queue.jobs.empty(); });
    --queue.idle;
    if (queue.jobs.empty()) return;  // stopping, nothing left
    Job job = std::move(queue.jobs.front());
    queue.jobs.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace travik::ai
