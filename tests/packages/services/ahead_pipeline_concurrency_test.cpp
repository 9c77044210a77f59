#include "core/packages/services/ahead_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace travik::packages {
namespace {

struct Shape {
  std::size_t workers;
  std::size_t window;
};

const Shape kShapes[] = {{0, 1}, {1, 1}, {3, 1}, {3, 2}, {3, 8}};

std::string shape_name(const Shape& shape) {
  return std::to_string(shape.workers) + " workers, window " + std::to_string(shape.window);
}

TEST(AheadPipeline, HandsOverEveryChunkInOrderWhateverTheWorkers) {
  constexpr std::size_t kChunks = 200;
  for (const Shape& shape : kShapes) {
    AheadPipeline<std::vector<std::size_t>> pipeline(kChunks, shape.workers, shape.window, [](std::size_t i) {
      return std::vector<std::size_t>{i, i * i};
    });
    for (std::size_t i = 0; i < kChunks; ++i) {
      ASSERT_EQ(pipeline.take(i), (std::vector<std::size_t>{i, i * i})) << shape_name(shape) << ", chunk " << i;
    }
  }
}

// A worker that throws must not end the process: the consumer meets the
// exception at that chunk, as it would producing the chunk itself.
TEST(AheadPipeline, GivesTheProducersExceptionToTheConsumerAtItsChunk) {
  for (const Shape& shape : kShapes) {
    AheadPipeline<int> pipeline(10, shape.workers, shape.window, [](std::size_t i) {
      if (i == 4) throw std::runtime_error("chunk 4 failed");
      return static_cast<int>(i);
    });
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(pipeline.take(i), static_cast<int>(i)) << shape_name(shape);
    try {
      pipeline.take(4);
      ADD_FAILURE() << shape_name(shape) << ": no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "chunk 4 failed") << shape_name(shape);
    }
  }
}

// A consumer that stops early (an import that fails half way) must not
// leave workers waiting for room or producing the rest.
TEST(AheadPipeline, StopsWhenTheConsumerLeavesEarly) {
  std::atomic<std::size_t> produced{0};
  {
    AheadPipeline<int> pipeline(1000, 3, 2, [&](std::size_t i) {
      ++produced;
      return static_cast<int>(i);
    });
    EXPECT_EQ(pipeline.take(0), 0);
  }
  EXPECT_LE(produced.load(), 3u);  // the chunk taken and a window of 2 after it
}

}  // namespace
}  // namespace travik::packages
