// The AI runtime: spawned jobs run one at a time on one thread in posting
// order; blocking jobs never wait for each other.
#include "core/ai/runtime/ai_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>
#include <vector>

namespace travik::ai {
namespace {

TEST(AiRuntime, SpawnedJobsRunInOrderOnTheLoopThread) {
  AiRuntime runtime;
  std::vector<int> order;  // touched only by the loop thread until `done`
  std::set<std::thread::id> threads;
  std::promise<void> done;
  for (int i = 0; i < 100; ++i) {
    runtime.spawn([&, i] {
      EXPECT_TRUE(runtime.on_loop_thread());
      order.push_back(i);
      threads.insert(std::this_thread::get_id());
    });
  }
  runtime.spawn([&] { done.set_value(); });
  done.get_future().wait();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_FALSE(runtime.on_loop_thread());
}

TEST(AiRuntime, BlockingJobsThatWaitForEachOtherAllFinish) {
  // Each job waits until all have started: a pool that ran them one by one
  // (or on a fixed number of threads) would never finish.
  constexpr int kJobs = 12;
  AiRuntime runtime;
  std::atomic<int> started{0};
  std::vector<std::future<int>> results;
  for (int i = 0; i < kJobs; ++i) {
    results.push_back(std::async(std::launch::async, [&, i] {
      return runtime.call_blocking([&, i] {
        ++started;
        while (started.load() < kJobs) std::this_thread::yield();
        return i;
      });
    }));
  }
  for (int i = 0; i < kJobs; ++i) EXPECT_EQ(results[i].get(), i);
}

}  // namespace
}  // namespace travik::ai
