/*
 * Checks the reading and writing of date and time texts without a zone offset. Parsing accepts a
 * small fixed set of forms and either fills a CivilDateTime or refuses the text as a whole. The
 * writers are compared with the general calendar formatter, both as functions that return a new
 * string and as functions that overwrite an existing one. The last test fixes how spans between
 * two times are rounded to seconds.
 */
#include "core/srs/time_text.h"

#include <gtest/gtest.h>

namespace travik::srs {
namespace {

// The accepted forms are a plain date and time, the same with "Z" and an optional fraction, and a
// date alone, which means midnight. A fraction without "Z" is refused.
TEST(TimeTextTest, AcceptsTheThreeFormsOnly) {
  struct Case {
    const char* text;
    bool accepted;
    CivilDateTime value;
  };
  // Fraction digits past the ninth are cut, so .1234567891 gives 123456789 nanoseconds. Days are
  // checked against the calendar: February 29 exists in 2024 but not in 2100. Rows such as
  // "T4:20:000" and "+026-08-18" have the right length, so only a check of each position refuses
  // them.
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
      {"2024-02-29T23:59:59", true, {{2024, 2, 29}, 23, 59, 59, 0}},
      {"0000-01-01", true, {{0, 1, 1}, 0, 0, 0, 0}},
      {"2026-08-18T04:20:00.1234567891Z", true, {{2026, 8, 18}, 4, 20, 0, 123'456'789}},
      {"2100-02-29", false, {}},
      {"2026-13-01", false, {}},
      {"2026-08-18T04:60:00", false, {}},
      {"2026-08-18T04:20:60Z", false, {}},
      {"2026-08-18T04:20:00.Z", false, {}},
      {"2026-08-18T04:20:00ZZ", false, {}},
      {"2026-08-18T04:20:00z", false, {}},
      {"2026-08-18t04:20:00", false, {}},
      {"2026-08-18T04:20:00 ", false, {}},
      {"2026-08-18T", false, {}},
      {"2026-8-18", false, {}},
      {"2026-08-1", false, {}},
      {"2026/08/18", false, {}},
      {"2026-08-18T04-20-00", false, {}},
      {"2026-08-18T4:20:000", false, {}},
      {"+026-08-18", false, {}},
  };
  for (const Case& c : cases) {
    auto parsed = parse_datetime(c.text);
    EXPECT_EQ(parsed.has_value(), c.accepted) << c.text;
    // Both conditions are needed: a text wrongly accepted has no meaningful expected value, and
    // one wrongly refused has no parsed value to read.
    if (parsed && c.accepted) {
      EXPECT_EQ(*parsed, c.value) << c.text;
    }
    // Read into a value that held another time: every field is replaced.
    CivilDateTime reused{{1999, 12, 31}, 23, 59, 59, 999};
    EXPECT_EQ(read_datetime(c.text, reused).has_value(), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(reused, c.value) << c.text;
    }
  }
}

TEST(TimeTextTest, RefusalQuotesTheWholeText) {
  auto read = read_datetime("2026-08-18T04:20:00+02:00");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), TravikError::invalid_input("Cannot parse datetime: '2026-08-18T04:20:00+02:00'"));
}

// Stricter than parse_datetime: the "Z" form and the bare date are refused here, and the calendar
// check still applies.
TEST(TimeTextTest, DueTimestampIsTheFirstFormOnly) {
  EXPECT_EQ(parse_due_timestamp("2026-08-18T04:20:00"), (CivilDateTime{{2026, 8, 18}, 4, 20, 0, 0}));
  EXPECT_FALSE(parse_due_timestamp("2026-08-18T04:20:00Z"));
  EXPECT_FALSE(parse_due_timestamp("2026-08-18"));
  EXPECT_FALSE(parse_due_timestamp("2026-02-30T04:20:00"));
}

TEST(TimeTextTest, WrittenFormsMatchTheCalendarFormatter) {
  // The years cover zero padding (0 and 204), the last four-digit year, one with five digits and a
  // negative one.
  const CivilDateTime cases[] = {
      {{2026, 3, 9}, 7, 5, 3, 0},  {{0, 1, 1}, 0, 0, 0, 0},     {{9999, 12, 31}, 23, 59, 59, 999'000'000},
      {{1970, 1, 1}, 12, 0, 0, 0}, {{204, 10, 20}, 1, 2, 3, 0}, {{10000, 1, 1}, 0, 0, 0, 0},
      {{-1, 12, 31}, 23, 0, 0, 0},
  };
  for (const CivilDateTime& value : cases) {
    EXPECT_EQ(format_due_date(value.date), format_date(value.date)) << value.date.year;
    EXPECT_EQ(format_due_timestamp(value), format_datetime(value)) << value.date.year;
    // Written into texts that held something else, shorter or longer.
    for (std::string held : {std::string("x"), std::string(40, 'x')}) {
      std::string date = held;
      std::string timestamp = held;
      write_due_date(value.date, date);
      write_due_timestamp(value, timestamp);
      EXPECT_EQ(date, format_date(value.date)) << value.date.year << " over " << held.size();
      EXPECT_EQ(timestamp, format_datetime(value)) << value.date.year << " over " << held.size();
    }
  }
  // Literal texts pin the format itself, since the comparisons above would also pass if both
  // formatters changed together.
  EXPECT_EQ(format_due_timestamp({{2026, 3, 9}, 7, 5, 3, 0}), "2026-03-09T07:05:03");
  EXPECT_EQ(format_due_date({204, 10, 2}), "0204-10-02");
}

// From 0.9 s to 1.1 s is only 0.2 s, so the answer is 0 although the seconds fields differ by one.
// Backwards, 86399.1 seconds give -86399; rounding down would give -86400.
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
