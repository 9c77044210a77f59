/*
 * Checks double_gems_expiry, which turns a timestamp text into the text one hour later, or into no
 * value when the text is not a full date and time.
 */
#include "core/gamification/boost_expiry.h"

#include <gtest/gtest.h>

namespace travik::gamification {
namespace {

TEST(BoostExpiryTest, EndsAnHourLaterInTheZoneAndFormOfNow) {
  struct Case {
    const char* now;
    const char* expiry;
  };
  // The offset is removed before the hour is added: 09:30 at -05:30 is 15:00 UTC, so the boost
  // ends at 16:00Z.
  const Case cases[] = {
      {"2026-05-01T09:30:00Z", "2026-05-01T10:30:00Z"},
      {"2026-05-01T09:30:00", "2026-05-01T10:30:00"},         // no zone: kept as is
      {"2026-05-01T09:30:00+02:00", "2026-05-01T08:30:00Z"},  // converted to UTC
      {"2026-05-01T09:30:00-05:30", "2026-05-01T16:00:00Z"},
      {"2026-05-01T09:30:00.875Z", "2026-05-01T10:30:00Z"},  // fraction dropped
      {"2026-05-01t09:30:00z", "2026-05-01T10:30:00Z"},
      {"2026-05-01 09:30:00+00:00", "2026-05-01T10:30:00Z"},
      {"2026-12-31T23:15:00Z", "2027-01-01T00:15:00Z"},
      {"2024-02-28T23:59:59", "2024-02-29T00:59:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(double_gems_expiry(c.now), std::optional<std::string>(c.expiry)) << c.now;
  }
}

TEST(BoostExpiryTest, TextsThatAreNoTimeGiveNone) {
  // Seconds are required, offsets need two-digit hours below 24, and the day must exist. A
  // fraction passes only together with a zone, so "09:30:00.5" is refused.
  for (const char* now : {"2026-05-01", "", "2026-05-01T09:30", "2026-05-01T09:30:00.5", "2026-05-01T25:00:00Z",
                          "2026-05-01T09:30:00+2:00", "2026-05-01T09:30:00+24:00", "2026-05-01T09:30:00Zjunk",
                          "2026-02-30T09:30:00Z", "now"}) {
    EXPECT_EQ(double_gems_expiry(now), std::nullopt) << now;
  }
}

}  // namespace
}  // namespace travik::gamification
