/*
 * Checks that day numbers and calendar dates convert both ways, that dates and times format as
 * expected, and that generated ids have the right shape.
 */
#include "core/store/types/calendar.h"

#include <gtest/gtest.h>

#include "core/store/types/uuid.h"

namespace travik {
namespace {

TEST(Calendar, DaysRoundTripAcrossEraAndLeapBoundaries) {
  // The values include 0000-03-01, the day before the epoch, the epoch itself and 9999-12-31.
  for (int64_t days : {-719468LL, -1LL, 0LL, 59LL, 11016LL, 20683LL, 2932896LL}) {
    EXPECT_EQ(days_from_civil(civil_from_days(days)), days) << days;
  }
  EXPECT_EQ(days_from_civil({2000, 2, 29}), 11016);
  EXPECT_EQ(format_date(civil_from_days(0)), "1970-01-01");
  // 2100 is divisible by 100 but not by 400, so it has no 29 February; 2400 has one.
  EXPECT_FALSE(is_valid_date({2100, 2, 29}));
  EXPECT_TRUE(is_valid_date({2400, 2, 29}));
}

TEST(Calendar, FormatsTheCanonicalForm) {
  CivilDateTime value{{2026, 8, 18}, 4, 20, 0, 123'456'789};
  EXPECT_EQ(format_datetime(value), "2026-08-18T04:20:00");
  EXPECT_EQ(format_canonical(value), "2026-08-18T04:20:00.123Z");
}

TEST(Uuid, IsVersionFourLowerCaseAndUnique) {
  std::string a = new_uuid_v4();
  std::string b = new_uuid_v4();
  ASSERT_EQ(a.size(), 36u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
  for (char c : a) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-');
}

}  // namespace
}  // namespace travik
