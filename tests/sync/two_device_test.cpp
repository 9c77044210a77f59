// Two devices whose runs of sync interleave with each other and with edits
// on both sides, with clocks that agree. Once both have synced until
// nothing is left to send, they hold the same decks and cards, with no
// parent loop.
#include "tests/sync/two_device_simulation.h"

namespace travik::facade::two_devices {
namespace {

class TwoDeviceSyncTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TwoDeviceSyncTest, BothDevicesEndWithTheSameDecksAndCards) {
  travik::testing::TempDir dir;
  Simulation sim(dir, GetParam(), 0);
  sim.run(300);
  ASSERT_FALSE(::testing::Test::HasFailure());

  EXPECT_EQ(sim.a().rows(kDeckRows), sim.b().rows(kDeckRows));
  EXPECT_EQ(sim.a().rows(kCardRows), sim.b().rows(kCardRows));
  EXPECT_TRUE(sim.a().rows(kDeckCycles).empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeviceSyncTest, ::testing::Range(1u, 61u));

}  // namespace
}  // namespace travik::facade::two_devices
