// Stamps moved between this computer's clock and the server's: the forms a
// stored or server stamp takes, a stamp crossing a day, no offset moving
// nothing, and text that is no time kept as it is.
#include "app/features/sync/stamp_shift.h"

#include <gtest/gtest.h>

namespace travik::features::sync {
namespace {

TEST(StampShift, MovesEveryStampFormToTheOtherClock) {
  const struct {
    qint64 offset_ms;
    const char* local;
    const char* server;
  } cases[] = {
      {-90'000, "2030-01-01T00:01:30.250Z", "2030-01-01T00:00:00.250Z"},
      {3'600'000, "2030-01-01T23:30:00.000Z", "2030-01-02T00:30:00.000Z"},  // over midnight
      {0, "2030-01-01 00:00:00", "2030-01-01 00:00:00"},                    // kept byte for byte
  };
  for (const auto& c : cases) {
    const StampShift shift(c.offset_ms);
    EXPECT_EQ(shift.to_server(c.local), c.server) << c.local;
    EXPECT_EQ(shift.to_local(c.server), c.local) << c.server;
  }
}

TEST(StampShift, ReadsTheOlderFormsAndKeepsWhatIsNoTime) {
  const StampShift shift(1'500);
  const struct {
    const char* stamp;
    const char* moved;
  } cases[] = {
      {"2030-01-01 00:00:00", "2030-01-01T00:00:01.500Z"},
      {"2030-01-01T00:00:00", "2030-01-01T00:00:01.500Z"},  // no zone: UTC
      {"2030-01-01T00:00:00Z", "2030-01-01T00:00:01.500Z"},
      {"2030-01-01T02:00:00.000+02:00", "2030-01-01T00:00:01.500Z"},
      {"2030-01-01T00:00:00.123456+00:00", "2030-01-01T00:00:01.623Z"},
      {"", ""},
      {"soon", "soon"},
  };
  for (const auto& c : cases) EXPECT_EQ(shift.to_server(c.stamp), c.moved) << c.stamp;
}

// A stamp written while this computer's clock read later than it does now
// reaches the server no later than the server's now; earlier ones move as
// they are.
TEST(StampShift, NeverMovesAStampPastTheServersNow) {
  const StampShift shift(3'600'000, [] { return *stamp_ms("2030-01-01T01:00:00.000Z"); });
  EXPECT_EQ(shift.to_server("2030-01-01T00:00:00.000Z"), "2030-01-01T01:00:00.000Z");
  EXPECT_EQ(shift.to_server("2030-01-01T00:01:30.000Z"), "2030-01-01T01:00:00.000Z");
  EXPECT_EQ(shift.to_server("2029-12-31T23:59:59.999Z"), "2030-01-01T00:59:59.999Z");
}

}  // namespace
}  // namespace travik::features::sync
