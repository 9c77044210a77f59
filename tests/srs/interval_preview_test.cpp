/*
 * Checks how a span of minutes becomes a short text, and how a card, the stored preferences and a
 * current time become four such texts, one per rating. Easy texts of new cards are compared with a
 * direct apply_fuzz call on eight days, so they depend on the fixture's card having the id
 * "card-1". A preview comes back as a value or an error, which is why each test checks has_value
 * before reading it.
 */
#include "core/srs/interval_preview.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/srs/fuzz.h"
#include "tests/support/srs/scheduling_fixture.h"

namespace travik::srs {
namespace {

using testing::card_in;
using testing::new_card;
using testing::study_preferences;

TEST(FormatIntervalTest, Table) {
  struct Case {
    double minutes;
    const char* text;
  };
  // The unit is chosen from the unrounded minutes and the number is rounded afterwards: 59.5 is
  // still below an hour and prints "60m", and 43199 is just under 30 days and prints "30d". Halves
  // round up, so 90 minutes, 1.5 hours, give "2h". NaN ends up in the years unit.
  const Case cases[] = {
      {1, "1m"},      {59.4, "59m"},    {59.5, "60m"},     {90, "2h"},       {1439, "24h"}, {1440, "1d"},
      {43199, "30d"}, {43200, "1.0mo"}, {64800, "1.5mo"},  {525600, "1.0y"}, {0, "0m"},     {0.5, "1m"},
      {2160, "2d"},   {47520, "1.1mo"}, {1051200, "2.0y"}, {NAN, "nany"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_interval(c.minutes), c.text) << c.minutes;
}

TEST(PreviewIntervalsTest, NewCardShowsTheFirstStepAndAFuzzedEasyInterval) {
  auto preview = preview_intervals(new_card(), study_preferences(), "2026-03-10T12:00:00Z");
  ASSERT_TRUE(preview.has_value()) << preview.error().display();
  EXPECT_EQ(preview->again, "1m");
  EXPECT_EQ(preview->hard, "1m");
  EXPECT_EQ(preview->good, "1m");
  EXPECT_EQ(preview->easy, fmt::format("{}d", apply_fuzz(8, "card-1")));
}

TEST(PreviewIntervalsTest, ReviewCardShowsDaysAndTheRelearningStep) {
  Card card = card_in("review", 40.0, 5.0, "2026-02-01T12:00:00", 38);  // 37 days ago
  auto preview = preview_intervals(card, study_preferences(), "2026-03-10T12:00:00");
  ASSERT_TRUE(preview.has_value());
  // Relearning [10] with one lapse and a long interval: 10 x 7/6 x 1.6 = 19.
  EXPECT_EQ(preview->again, "19m");
  // The exact numbers are left open and the unit alone is checked. A text in minutes ends in a
  // bare "m", which matches none of the three suffixes.
  for (const std::string* text : {&preview->hard, &preview->good, &preview->easy}) {
    EXPECT_TRUE(text->ends_with("mo") || text->ends_with("d") || text->ends_with("y")) << *text;
  }
}

TEST(PreviewIntervalsTest, ZeroStepShowsOneMinuteAndDateOnlyNowShowsQuestionMarks) {
  UserPreferences prefs = study_preferences();
  // A step of zero minutes makes the card due at once, yet the preview shows "1m" and not "0m".
  prefs.learning_steps = "[0, 10]";
  auto zero = preview_intervals(new_card(), prefs, "2026-03-10T12:00:00");
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(zero->good, "1m");

  // Without a time of day the minutes until a step is due can't be worked out. The easy text is a
  // count of days and is not affected.
  auto date_only = preview_intervals(new_card(), study_preferences(), "2026-03-10");
  ASSERT_TRUE(date_only.has_value());
  EXPECT_EQ(date_only->again, "?");
  EXPECT_EQ(date_only->good, "?");
  EXPECT_EQ(date_only->easy, fmt::format("{}d", apply_fuzz(8, "card-1")));
}

TEST(PreviewIntervalsTest, AnUnparsableCardStateFailsThePreview) {
  Card card = new_card();
  // State texts are matched by exact case, so the capital R is enough to fail all four texts
  // together.
  card.card_state = "Review";
  auto preview = preview_intervals(card, study_preferences(), "2026-03-10T12:00:00");
  ASSERT_FALSE(preview.has_value());
  EXPECT_EQ(preview.error(), TravikError::invalid_input("Invalid card state: Review"));
}

}  // namespace
}  // namespace travik::srs
