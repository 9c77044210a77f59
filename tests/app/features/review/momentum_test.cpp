/*
 * Checks which short tag, if any, a review session shows after each rating, and the counters kept
 * alongside. Every test feeds after_rating the rating, the number reviewed so far, the session's
 * card count and a quiet flag, then compares the returned tag or the counters. State builds up
 * inside one Momentum, so each session needs a fresh object.
 */
#include "review/logic/momentum.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace travik::review {
namespace {

// Rates `card_count` cards "good" and collects the tags by rating number.
std::map<int, std::string> tags_of_session(int card_count) {
  Momentum momentum;
  std::map<int, std::string> tags;
  for (int reviewed = 1; reviewed <= card_count; ++reviewed) {
    // Ratings without a tag leave no key, so comparing whole maps also proves that no other card
    // showed one.
    if (auto tag = momentum.after_rating(Rating::Good, reviewed, card_count, false)) {
      tags[reviewed] = tag->text;
    }
  }
  return tags;
}

TEST(Momentum, TagsOfWholeSessions) {
  struct Case {
    int cards;
    std::map<int, std::string> tags;
  };
  // The number to go is the card count minus the cards reviewed: 20 - 11 = 9. Eleven cards get no
  // halfway tag, twelve do.
  const Case cases[] = {
      // The halfway point of 20 (10) is a milestone, so halfway shows at 11.
      {20, {{5, "5 CARDS"}, {10, "10 CARDS"}, {11, "HALFWAY \u00B7 9 TO GO"}}},
      {11, {{5, "5 CARDS"}, {10, "10 CARDS"}}},
      {12, {{5, "5 CARDS"}, {6, "HALFWAY \u00B7 6 TO GO"}, {10, "10 CARDS"}}},
      {50, {{5, "5 CARDS"}, {10, "10 CARDS"}, {25, "25 CARDS"}, {26, "HALFWAY \u00B7 24 TO GO"}, {50, "50 CARDS"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(tags_of_session(c.cards), c.tags) << c.cards << " cards";
}

TEST(Momentum, MilestoneTagDrivesReactionHalfwayDoesNot) {
  Momentum momentum;
  std::optional<MomentumTag> tag;
  for (int r = 1; r <= 6; ++r) tag = momentum.after_rating(Rating::Good, r, 12, false);
  ASSERT_TRUE(tag);
  EXPECT_FALSE(tag->is_milestone);
  Momentum other;
  for (int r = 1; r <= 5; ++r) tag = other.after_rating(Rating::Good, r, 30, false);
  EXPECT_EQ(tag, (MomentumTag{"5 CARDS", true}));
}

// Two counters part here: combo counts the Again as a fifth card, while the correct run drops to 0
// and its maximum stays 4. Hard then counts as correct and starts the run again at 1.
TEST(Momentum, AgainCountsForComboButBreaksTheRun) {
  Momentum momentum;
  for (int r = 1; r <= 4; ++r) momentum.after_rating(Rating::Good, r, 30, false);
  const auto tag = momentum.after_rating(Rating::Again, 5, 30, false);
  EXPECT_EQ(tag, (MomentumTag{"5 CARDS", true}));
  EXPECT_EQ(momentum.combo(), 5);
  EXPECT_EQ(momentum.correct_run(), 0);
  EXPECT_EQ(momentum.max_correct_run(), 4);
  momentum.after_rating(Rating::Hard, 6, 30, false);
  EXPECT_EQ(momentum.correct_run(), 1);
  EXPECT_EQ(momentum.max_correct_run(), 4);
}

TEST(Momentum, QuietSessionCountsWithoutTags) {
  Momentum momentum;
  for (int r = 1; r <= 12; ++r) {
    EXPECT_FALSE(momentum.after_rating(Rating::Easy, r, 12, true)) << r;
  }
  EXPECT_EQ(momentum.combo(), 12);
  EXPECT_EQ(momentum.max_correct_run(), 12);
  EXPECT_FALSE(momentum.halfway_fired());
}

TEST(Momentum, HalfwayOnTheLastCardReadsHalfwayAlone) {
  // Rated out of order by a shrinking session: reviewed count already equals
  // the card count when the first halfway check runs.
  Momentum momentum;
  // With 12 - 12 = 0 cards left, the text drops its "TO GO" part.
  const auto tag = momentum.after_rating(Rating::Good, 12, 12, false);
  EXPECT_EQ(tag, (MomentumTag{"HALFWAY", false}));
}

}  // namespace
}  // namespace travik::review
