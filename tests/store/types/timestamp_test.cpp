/*
 * Checks parse_timestamp against a table of accepted and refused texts, and then the wording
 * TravikError::display gives for each kind of error tried.
 */
#include "core/store/types/timestamp.h"

#include <gtest/gtest.h>

#include "core/store/types/error.h"

namespace travik {
namespace {

struct TimestampCase {
  const char* text;
  std::optional<int64_t> seconds;
};

// A fraction is dropped rather than rounded, and a date alone means midnight: 1787026800 less
// 15600 seconds (4 h 20 min) is 1787011200. Refusal is nullopt, not a marker number, because -1 is
// a valid result for the second before 1970. A numeric offset is refused even when it is zero, and
// Z is refused after the form with a space.
TEST(ParseTimestamp, AcceptsTheStoredFormsAndNothingElse) {
  // 2026-08-18T04:20:00Z is 1787026800.
  const TimestampCase cases[] = {
      {"2026-08-18T04:20:00", 1787026800},
      {"2026-08-18T04:20:00Z", 1787026800},
      {"2026-08-18T04:20:00.999Z", 1787026800},
      {"2026-08-18T04:20:00.123456789123Z", 1787026800},
      {"2026-08-18 04:20:00", 1787026800},
      {"2026-08-18", 1787011200},
      {"1969-12-31T23:59:59", -1},
      {"2026-08-18T04:20:00+00:00", std::nullopt},
      {"2026-08-18T04:20:00.123456+00:00", std::nullopt},
      {"", std::nullopt},
      {"2026-08-18T04:20:00.Z", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2026-8-18", std::nullopt},
      {"2026-08-18T24:00:00", std::nullopt},
      {"2026-08-18 04:20:00Z", std::nullopt},
      {"2026-08-18T04:20", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_timestamp(c.text), c.seconds) << c.text;
  }
}

TEST(TravikError, DisplaysWithTheVariantPrefix) {
  // not_found builds its message from a kind and a quoted id; the other factories put their prefix
  // before the given text unchanged.
  EXPECT_EQ(TravikError::not_found("Card", "abc").display(), "Not found: Card with id 'abc'");
  EXPECT_EQ(TravikError::database("UNIQUE constraint failed: tags.user_id, tags.name").display(),
            "Database error: UNIQUE constraint failed: tags.user_id, tags.name");
  EXPECT_EQ(TravikError::invalid_input("x").display(), "Invalid input: x");
  EXPECT_EQ(TravikError::serialization("x").display(), "Serialization error: x");
  EXPECT_EQ(TravikError::internal("x").display(), "Internal error: x");
  EXPECT_EQ(TravikError::ai_provider("x").display(), "AI provider error: x");
  EXPECT_EQ(TravikError::document_processing("x").display(), "Document processing error: x");
  EXPECT_EQ(TravikError::ai_generation("x").display(), "AI generation error: x");
}

}  // namespace
}  // namespace travik
