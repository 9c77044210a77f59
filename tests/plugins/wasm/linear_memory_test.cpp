// A linear memory's bytes keep what was written through every growth, on the
// heap, across the move into a mapping and while mapped, and every byte added
// reads as zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/plugins/wasm/linear_memory.h"

namespace travik::plugins::wasm::testing {
namespace {

constexpr size_t kPageBytes = 65536;
constexpr size_t kMapped = LinearMemoryBytes::kMappedBytes;

struct Growth {
  const char* name;
  std::vector<size_t> sizes;  // in bytes, each reached by reserve (doubling) then resize
  bool reserve_first;         // reserve twice the capacity before each growth, as memory.grow does
  size_t reserved_at_start = 0;
};

bool all_zero(const LinearMemoryBytes& bytes, size_t from, size_t to) {
  return std::all_of(bytes.data() + from, bytes.data() + to, [](uint8_t b) { return b == 0; });
}

// One marker byte per 4 KiB, derived from its offset.
uint8_t marker(size_t offset) { return static_cast<uint8_t>(0x80 | (offset >> 12)); }

TEST(LinearMemoryBytes, GrowthKeepsEveryWrittenByteAndAddsZeros) {
  const Growth cases[] = {
      {"on the heap", {kPageBytes, 2 * kPageBytes, 5 * kPageBytes}, false},
      {"from the heap into a mapping", {kPageBytes, 3 * kPageBytes, kMapped + kPageBytes}, false},
      {"a large first size, then growth into a mapping", {256 * kPageBytes, 300 * kPageBytes}, false},
      {"mapped, growing a page at a time with doubled reserves",
       {kMapped - kPageBytes, kMapped, kMapped + kPageBytes, kMapped + 2 * kPageBytes, 4 * kMapped,
        4 * kMapped + kPageBytes},
       true},
      {"a large first reservation, then small sizes", {kPageBytes, 2 * kPageBytes, 3 * kPageBytes}, false, 2 * kMapped},
      {"a small first reservation, then a large size", {kPageBytes, 3 * kMapped}, false, kPageBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinearMemoryBytes bytes;
    bytes.reserve(c.reserved_at_start);
    size_t written = 0;
    for (size_t size : c.sizes) {
      if (c.reserve_first) bytes.reserve(std::max(size, 2 * bytes.capacity()));
      bytes.resize(size);
      ASSERT_EQ(bytes.size(), size);
      ASSERT_GE(bytes.capacity(), size);
      for (size_t at = 0; at < written; at += 4096) ASSERT_EQ(bytes[at], marker(at)) << "offset " << at;
      EXPECT_TRUE(all_zero(bytes, written, size));
      for (size_t at = written; at < size; at += 4096) bytes[at] = marker(at);
      // The last byte too, so a growth that drops the tail is seen.
      if (size > written) bytes[size - 1] = 0x7F;
      written = size;
    }
    if (written > 0) EXPECT_EQ(bytes[written - 1], 0x7F);
  }
}

TEST(LinearMemoryBytes, BytesCutOffReadAsZeroWhenTheSizeGrowsAgain) {
  for (size_t size : {4 * kPageBytes, 2 * kMapped}) {
    SCOPED_TRACE(size);
    LinearMemoryBytes bytes;
    bytes.resize(size);
    std::fill(bytes.begin(), bytes.end(), uint8_t{0xAB});
    bytes.resize(kPageBytes);
    bytes.resize(size);
    EXPECT_EQ(bytes[kPageBytes - 1], 0xAB);
    EXPECT_TRUE(all_zero(bytes, kPageBytes, size));
  }
}

}  // namespace
}  // namespace travik::plugins::wasm::testing
