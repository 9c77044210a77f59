// The runtime of the AI operations: one event-loop thread that runs spawned
// tasks in the order they were posted (stream tasks and their callbacks
// run there), and a pool of blocking workers beside it for model requests
// and long jobs. Our HTTP client blocks while it waits, so a request never
// runs on the loop thread: the loop must stay free to deliver callbacks.
//
// One runtime serves the whole process (`process()`): it is created on
// first use and lives until the process ends. Tests may make their own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace travik::ai {

class AiRuntime {
 public:
  using Job = std::function<void()>;

  AiRuntime();
  // Finishes the jobs already posted, then joins every thread.
  ~AiRuntime();
  AiRuntime(const AiRuntime&) = delete;
  AiRuntime& operator=(const AiRuntime&) = delete;

  // The process-wide runtime, created on the first call.
  static AiRuntime& process();

  // Runs `job` on the loop thread after the jobs posted before it. A job
  // must not block: it hands anything slow to the pool.
  void spawn(Job job);
  bool on_loop_thread() const;

  // Runs `job` on a blocking worker. The pool grows while every worker is
  // busy, so a waiting job never waits for another job to finish.
  void run_blocking(Job job);

  // Runs `fn` on a blocking worker and waits for its value on the calling
  // thread.
  template <class Fn>
  auto call_blocking(Fn&& fn) -> std::invoke_result_t<Fn> {
    using R = std::invoke_result_t<Fn>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::forward<Fn>(fn));
    auto result = task->get_future();
    run_blocking([task] { (*task)(); });
    return result.get();
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Job> jobs;
    bool stopping = false;
    std::size_t idle = 0;
  };

  static void drain(Queue& queue);

  Queue loop_;
  std::thread loop_thread_;
  Queue pool_;
  std::mutex pool_threads_mutex_;
  std::vector<std::thread> pool_threads_;
};

}  // namespace travik::ai
