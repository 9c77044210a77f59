// The same random runs as the two-device test, with the second device's
// clock 1 s or 4 s ahead of the first's or behind it. An edit made just
// after pulling a version stamped by the faster clock still replaces that
// version on both devices, so they end with the same decks and cards.
#include "tests/sync/two_device_simulation.h"

namespace travik::facade::two_devices {
namespace {

// A seed, and how far the second device's clock is ahead (ms; behind when
// negative).
class TwoDeviceClockSkewTest : public ::testing::TestWithParam<std::tuple<uint32_t, int64_t>> {};

TEST_P(TwoDeviceClockSkewTest, BothDevicesEndWithTheSameDecksAndCards) {
  travik::testing::TempDir dir;
  Simulation sim(dir, std::get<0>(GetParam()), std::get<1>(GetParam()));
  sim.run(300);
  ASSERT_FALSE(::testing::Test::HasFailure());

  EXPECT_EQ(sim.a().rows(kDeckRows), sim.b().rows(kDeckRows));
  EXPECT_EQ(sim.a().rows(kCardRows), sim.b().rows(kCardRows));
  EXPECT_TRUE(sim.a().rows(kDeckCycles).empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeviceClockSkewTest,
                         ::testing::Combine(::testing::Range(1u, 51u),
                                            ::testing::Values(int64_t{1000}, int64_t{-1000}, int64_t{4000},
                                                              int64_t{-4000})));

}  // namespace
}  // namespace travik::facade::two_devices
