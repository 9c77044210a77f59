/*
 * Checks the rules that turn the day's statistics into what the top of the dashboard shows: two
 * tiles, a headline with its subtitle, a widget prompt and the deck to study next. The functions
 * under test take plain values and return texts, tones or a choice, so the cases are mostly tables
 * of inputs and results. The stats helper fills the four counts they share; retention is set
 * separately where it matters.
 */
#include "app/features/dashboard/hero_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace travik::features::dashboard {
namespace {

// The arguments are all integers, so their order matters: studied, due, new, streak.
DashboardStats stats(int64_t studied, int64_t due, int64_t fresh = 0, int64_t streak = 0) {
  DashboardStats s;
  s.studied_today = studied;
  s.total_due = due;
  s.total_new = fresh;
  s.streak = streak;
  return s;
}

TEST(RetentionTile, TextAndToneFollowTheUnroundedValue) {
  struct Case {
    double pct;
    int64_t studied;
    const char* text;
    ValueTone tone;
  };
  // Zero counts as a real result only if something was studied today; otherwise it shows as a
  // dash. The tone limits 80, 60 and 40 belong to the better tone.
  const Case cases[] = {
      {0, 0, "\u2014", ValueTone::text_muted},
      {0, 5, "0%", ValueTone::destructive},
      {80, 0, "80%", ValueTone::success},
      {60, 0, "60%", ValueTone::warning},
      {40, 0, "40%", ValueTone::text_primary},
      {39.6, 0, "40%", ValueTone::destructive},  // shown rounded, coloured unrounded
      {84.5, 0, "85%", ValueTone::success},      // half rounds away from zero
      {std::numeric_limits<double>::quiet_NaN(), 3, "\u2014", ValueTone::text_muted},
  };
  for (const auto& c : cases) {
    DashboardStats s = stats(c.studied, 0);
    s.retention_pct = c.pct;
    const RetentionTile tile = retention_tile(s);
    EXPECT_EQ(tile.value_text, c.text) << c.pct;
    EXPECT_EQ(tile.tone, c.tone) << c.pct;
  }
  DashboardStats measured;
  measured.retention_pct = 84.5;
  EXPECT_EQ(retention_tile(measured).spoken, "85% retention");
  // Default statistics give the unmeasured case, which is spoken as a sentence because a lone dash
  // says nothing when read aloud.
  EXPECT_EQ(retention_tile(DashboardStats{}).spoken, "Retention not measured yet");
}

TEST(DueTile, IsDisabledWithNothingDue) {
  const DueTile none = due_tile(stats(0, 0));
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(none.value_text, "0");
  EXPECT_EQ(none.spoken, "No cards due today");
  EXPECT_EQ(none.hint, "");
  const DueTile some = due_tile(stats(0, 12));
  EXPECT_TRUE(some.enabled);
  EXPECT_EQ(some.spoken, "12 cards due today");
  EXPECT_EQ(some.hint, "Click to start reviewing");
}

TEST(Hero, HeadlineAndSubtitle) {
  struct Case {
    int64_t goal, studied, due, fresh, streak;
    const char* headline;
    const char* subtitle;
  };
  // The goal counts as met when studied reaches it, or when something was studied and nothing is
  // due. With nothing studied, due cards come before new ones, and new cards are capped at the
  // goal: 50 new with a goal of 20 gives 20. The flame joins the streak text at 7 days.
  const Case cases[] = {
      {20, 20, 3, 0, 0, "Daily goal complete!", "3 more due if you're feeling it"},
      {20, 5, 0, 0, 0, "Daily goal complete!", "All caught up for today!"},  // nothing left due
      {20, 5, 4, 0, 0, "Nice pace \u2014 keep it rolling!", "15 to go for today's goal"},
      {20, 25, 0, 0, 6, "Daily goal complete!", "6 day streak \u2022 Come back tomorrow!"},
      {20, 25, 0, 0, 7, "Daily goal complete!", "7 day streak \U0001F525 \u2022 Come back tomorrow!"},
      {20, 0, 9, 0, 0, "Let's study together!", "9 cards waiting for you"},
      {20, 0, 1, 0, 0, "Let's study together!", "1 card waiting for you"},
      {20, 0, 0, 0, 0, "Let's study together!", "All caught up for today!"},
      {20, 0, 0, 50, 0, "Let's study together!", "20 new cards ready to learn"},
      {20, 0, 0, 8, 0, "Let's study together!", "8 new cards ready to learn"},
      {0, 0, 0, 12, 0, "Let's study together!", "1 new cards ready to learn"},  // goal floored at 1
      {-3, 2, 5, 0, 0, "Daily goal complete!", "5 more due if you're feeling it"},
  };
  for (const auto& c : cases) {
    const DashboardStats s = stats(c.studied, c.due, c.fresh, c.streak);
    EXPECT_EQ(hero_headline(s, c.goal), c.headline) << c.goal << "/" << c.studied;
    EXPECT_EQ(hero_subtitle(s, c.goal), c.subtitle) << c.goal << "/" << c.studied;
  }
}

TEST(Hero, WidgetPromptNeedsTheGoalAStreakOfTwoAndNoDismissal) {
  EXPECT_FALSE(shows_widget_prompt(stats(20, 0, 0, 1), 20, false));
  EXPECT_TRUE(shows_widget_prompt(stats(20, 0, 0, 2), 20, false));
  EXPECT_FALSE(shows_widget_prompt(stats(20, 0, 0, 2), 20, true));
  // Neither way of meeting the goal applies here: 3 is below 20 and 5 cards are still due. The
  // streak of 9 does not make up for that.
  EXPECT_FALSE(shows_widget_prompt(stats(3, 5, 0, 9), 20, false));
}

TEST(NextStudyDeck, MostDueFirstOnTiesThenFirstWithNew) {
  std::vector<DashboardDeck> decks(3);
  for (size_t i = 0; i < decks.size(); ++i) decks[i].id = std::to_string(i);
  decks[0].due_count = 5;
  decks[1].due_count = 9;
  decks[2].due_count = 9;
  // Decks 1 and 2 tie at 9 due, and the earlier one wins.
  EXPECT_EQ(next_study_deck(decks)->id, "1");

  // New cards decide only once no deck has any due. Deck 1 with 1 new card then beats deck 2 with
  // 4, because list order counts here and not the amount.
  for (auto& d : decks) d.due_count = 0;
  decks[2].new_count = 4;
  decks[1].new_count = 1;
  EXPECT_EQ(next_study_deck(decks)->id, "1");

  for (auto& d : decks) d.new_count = 0;
  // Callers must expect a null pointer when no deck has due or new cards.
  EXPECT_EQ(next_study_deck(decks), nullptr);
}

}  // namespace
}  // namespace travik::features::dashboard
