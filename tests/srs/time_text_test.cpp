#include "core/srs/time_text.h"

#include <gtest/gtest.h>

namespace travik::srs {
namespace {

TEST(TimeTextTest, AcceptsTheThreeFormsOnly) {
  struct Case {
    const char* text;
    bool accepted;
    CivilDateTime value;
  };
  const Case cases[] = {
      {"2026-08-18T04:20:00", true, {{2026, 8, 18}, 4, 20, 0, 0}},
      {"2026-08-18T04:20:00Z", true, {{2026, 8, 18}, 4, 20, 0, 0}},
      {"2026-08-18T04:20:00.123Z", true, {{2026, 8, 18}, 4, 20, 0, 123'000'000}},
      {"2026-08-18", true, {{2026, 8, 18}, 0, 0, 0, 0}},
      {"2026-08-18T04:20:00+00:00", false, {}},
      {"2026-08-18T04:20:00.123", false, {}},
      {"2026-08-18 04:20:00", false, {}},
      {"2026-08-18T04:20", false, {}},
      {"2026-02-30", false, {}},
      {"2026-08-18T24:00:00", false, {}},
      {" 2026-08-18", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    auto parsed = parse_datetime(c.text);
    EXPECT_EQ(parsed.has_value(), c.accepted) << c.text;
    if (parsed && c.accepted) {
      EXPECT_EQ(*parsed, c.value) << c.text;
    }
  }
}

TEST(TimeTextTest, RefusalQuotesTheWholeText) {
  auto read = read_datetime("2026-08-18T04:20:00+02:00");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), TravikError::invalid_input("Cannot parse datetime: '2026-08-18T04:20:00+02:00'"));
}

TEST(TimeTextTest, WholeSecondsTruncateTowardZero) {
  const CivilDateTime a{{2026, 1, 1}, 0, 0, 0, 900'000'000};
  const CivilDateTime b{{2026, 1, 1}, 0, 0, 1, 100'000'000};
  const CivilDateTime c{{2026, 1, 2}, 0, 0, 0, 0};
  EXPECT_EQ(whole_seconds_between(a, b), 0);
  EXPECT_EQ(whole_seconds_between(b, a), 0);
  EXPECT_EQ(whole_seconds_between(a, c), 86399);
  EXPECT_EQ(whole_seconds_between(c, a), -86399);
}

}  // namespace
}  // namespace travik::srs
