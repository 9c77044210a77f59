/*
 * Checks compute_mascot_state_v2, which derives mood, line and counters from the stats row, items,
 * decks, reviews and preferences. Each test stores rows through the fixture and then asks for the
 * state at a given hour, day and screen. Several tests fix which situation wins: a learner without
 * a finished day is welcomed even at night, sleep comes before a done day, and a done day before
 * the deck greeting. Missed days, the deck screen and the hour share out the rest.
 */
#include <gtest/gtest.h>

#include "core/gamification/gamification_service.h"
#include "tests/gamification/gamification_fixture.h"

namespace travik::gamification {
namespace {

// Every mascot read is at 2026-03-10T20:00:00Z (UTC).
const CivilDateTime kUtcNow{{2026, 3, 10}, 20, 0, 0, 0};

// Works for the user "local" throughout. Rows of "someone_else" are there to show that they are
// left out.
class MascotStateTest : public GamificationTest {
 protected:
  GamificationService service() const { return GamificationService(conn()); }

  // The hour and `today` are the caller's local clock, while the UTC date stays fixed, so a test
  // can place the two on different days. After an error the test has already failed, and the
  // default state only lets it run to its end.
  MascotState state(int32_t hour, const std::string& today, const std::string& surface = "dashboard") const {
    auto computed = service().compute_mascot_state_v2("local", hour, today, kUtcNow.date, surface);
    EXPECT_TRUE(computed.has_value()) << computed.error().display();
    return computed.value_or(MascotState{});
  }

  void set_display_name(const std::string& name) const {
    exec("INSERT INTO user_preferences (user_id, display_name) VALUES ('local', '" + name + "')");
  }

  // A deck named `name` whose card was reviewed at `last_review`.
  void studied_deck(const std::string& name, const std::string& last_review) const {
    // Both ids are made from the name, so a name can be used once per test. The time on the card
    // is what makes the deck count as studied; no review row is needed.
    add_deck("deck-" + name, name);
    add_card("card-" + name, "deck-" + name, last_review);
  }
};

TEST_F(MascotStateTest, ALearnerWhoNeverFinishedADayIsWelcomedAtAnyHour) {
  // At 2 the mascot would otherwise be asleep, and at 14 it would speak the afternoon's line.
  for (int32_t hour : {2, 14}) {
    MascotState s = state(hour, "2026-03-10");
    EXPECT_EQ(s.mood, "thinking") << hour;
    EXPECT_EQ(s.dialogue, "Welcome! Click a deck to start your first review!") << hour;
    EXPECT_TRUE(s.is_first_ever_review);
    // Without a last studied day there is nothing to count from, so the count is 0 and not some
    // long absence.
    EXPECT_EQ(s.days_since_review, 0);
    EXPECT_FALSE(s.streak_at_risk);
    EXPECT_FALSE(s.completed_today);
  }
}

TEST_F(MascotStateTest, AtNightTheMascotSleepsEvenAfterADoneDay) {
  // The last studied day equals the caller's day, which is what makes the day done.
  put_stats(UserStats{"local", 12, 0, "2026-03-10", 12});
  // Both ends of the night: 23 and 4 belong to it, while 22 and 5 below do not. Only mood and line
  // change, and the day stays completed.
  for (int32_t hour : {23, 4}) {
    MascotState s = state(hour, "2026-03-10");
    EXPECT_EQ(s.mood, "sleeping") << hour;
    EXPECT_EQ(s.dialogue, "zzz...") << hour;
    EXPECT_TRUE(s.completed_today);
  }
  EXPECT_EQ(state(5, "2026-03-10").mood, "celebrating");
  EXPECT_EQ(state(22, "2026-03-10").mood, "celebrating");
}

TEST_F(MascotStateTest, ADoneDayIsCelebratedByStreakLength) {
  struct Case {
    int32_t streak;
    int32_t hour;
    const char* mood;
    const char* line;
  };
  // From 7 days on the streak sets the mood, with further steps shown at 30 and 100. Below that
  // the hour matters too: the mood is happy in the morning and smug later, so 6 at 10:00 is happy
  // and 5 at 14:00 is smug.
  const Case cases[] = {
      {6, 10, "happy", "Brain gains! Come back tomorrow!"},
      {5, 14, "smug", "Day 5! The habit is forming!"},
      {7, 9, "celebrating", "7 days! Most people quit by day 5. Not you."},
      {30, 18, "euphoric", "Brain gains! Come back tomorrow!"},
      {100, 12, "buff", "100 DAYS! You absolute machine!"},
  };
  for (const Case& c : cases) {
    // The upsert replaces the row of the case before, so the cases do not build on each other.
    put_stats(UserStats{"local", c.streak, 0, "2026-03-10", c.streak});
    MascotState s = state(c.hour, "2026-03-10");
    EXPECT_EQ(s.mood, c.mood) << c.streak;
    EXPECT_EQ(s.dialogue, c.line) << c.streak;
    EXPECT_FALSE(s.streak_at_risk);
  }
}

// Yesterday's learner has missed nothing yet and hears the line for the
// time of day; missed days are the days strictly between the last day and
// today. Freezes enough for every gap keep the streak standing.
TEST_F(MascotStateTest, MissedDaysChooseTheWorryingLines) {
  // The longest gap below, from January 10th to March 10th, misses 58 days, so 100 freezes cover
  // it. Without them the streak would lapse and the lines would be those for a streak of 0.
  put_item("f1", "local", "streak_freeze", 100);
  struct Case {
    const char* last_day;
    int32_t days_since;
    const char* mood;
    const char* line;
  };
  // Missed days are one fewer than the days since: March 6th is 4 days back, but only the 7th, 8th
  // and 9th were missed. One to three missed days are worrying, and from four on the mascot is
  // sad.
  const Case cases[] = {
      {"2026-03-09", 1, "thinking", "Day 5 won't complete itself..."},
      {"2026-03-08", 2, "worried", "One day off is fine. Two days is a pattern. Your call."},
      {"2026-03-07", 3, "worried", "Three days. My trunk is drooping."},
      {"2026-03-06", 4, "worried", "Three days. My trunk is drooping."},
      {"2026-03-05", 5, "sad", "I'll be quiet now. You know where to find me."},
      {"2026-01-10", 59, "sad", "I'll be quiet now. You know where to find me."},
  };
  for (const Case& c : cases) {
    put_stats(UserStats{"local", 4, 0, c.last_day, 9});
    MascotState s = state(15, "2026-03-10");
    EXPECT_EQ(s.mood, c.mood) << c.last_day;
    EXPECT_EQ(s.dialogue, c.line) << c.last_day;
    EXPECT_EQ(s.days_since_review, c.days_since) << c.last_day;
    // The streak of 4 still stands and today is not done yet, so it can be lost.
    EXPECT_TRUE(s.streak_at_risk) << c.last_day;
    EXPECT_FALSE(s.is_first_ever_review);
    EXPECT_EQ(s.longest_streak, 9);
  }
}

// A streak the missed days have broken (no freeze to bridge them) is no
// streak: the mascot speaks as to a learner without one, as the home
// screen shows it.
TEST_F(MascotStateTest, ALapsedStreakIsSpokenToAsNoStreak) {
  // One and four missed days, both without a freeze. The expected state is computed from a row
  // with streak 0 instead of being written out, so this test holds even if the lines are reworded.
  for (const char* last_day : {"2026-03-08", "2026-03-05"}) {
    put_stats(UserStats{"local", 0, 0, last_day, 9});
    const MascotState without = state(15, "2026-03-10");
    put_stats(UserStats{"local", 4, 0, last_day, 9});
    const MascotState lapsed = state(15, "2026-03-10");
    EXPECT_EQ(lapsed.dialogue, without.dialogue) << last_day;
    EXPECT_EQ(lapsed.mood, without.mood) << last_day;
    // What is already broken can no longer be at risk, although the row still says 4.
    EXPECT_FALSE(lapsed.streak_at_risk) << last_day;
  }
}

TEST_F(MascotStateTest, WithNothingMissedTheHourChoosesMoodAndLine) {
  // The last day is yesterday, so no day was missed, and the streak of 0 keeps the line choice at
  // its first step.
  put_stats(UserStats{"local", 0, 0, "2026-03-09", 3});
  struct Case {
    int32_t hour;
    const char* mood;
    const char* line;
  };
  // The hours sit on the edges: morning runs from 5 to 11, the afternoon starts at 12, the evening
  // at 17 and the late hours at 21. At 23 sleep would take over.
  const Case cases[] = {
      {5, "happy", "Good morning! Ready to get smarter?"},
      {11, "happy", "Good morning! Ready to get smarter?"},
      {12, "thinking", "Hey! You haven't studied today yet..."},
      {17, "worried", "It's getting late... don't forget me!"},
      {21, "desperate", "I'll be honest \u2014 tonight would be a good night."},
      {22, "desperate", "I'll be honest \u2014 tonight would be a good night."},
  };
  for (const Case& c : cases) {
    MascotState s = state(c.hour, "2026-03-10");
    EXPECT_EQ(s.mood, c.mood) << c.hour;
    EXPECT_EQ(s.dialogue, c.line) << c.hour;
    EXPECT_FALSE(s.streak_at_risk) << "a streak of 0 has nothing at risk";
  }
}

TEST_F(MascotStateTest, OnADeckScreenTheLastDeckIsGreeted) {
  studied_deck("Spanish", "2026-03-09T18:00:00.000Z");
  put_stats(UserStats{"local", 12, 0, "2026-03-09", 12});  // yesterday: nothing missed

  MascotState review = state(9, "2026-03-10", "review");
  EXPECT_EQ(review.mood, "happy");
  EXPECT_EQ(review.dialogue, "Back in Spanish? I kept your place.");
  EXPECT_EQ(review.deck_token, "Spanish");
  EXPECT_EQ(review.days_since_review, 1);

  // Both "review" and "browser" count as deck screens, and there the deck's line replaces the line
  // for the hour. The dashboard keeps the greeting for the hour.
  EXPECT_EQ(state(9, "2026-03-10", "browser").dialogue, "Back in Spanish? I kept your place.");
  MascotState dashboard = state(9, "2026-03-10", "dashboard");
  EXPECT_EQ(dashboard.mood, "happy");
  EXPECT_EQ(dashboard.dialogue, "Good morning, 12-day champion!");
  // The greeting follows the streak and not the hour, so 15:00 brings the same line as 9:00.
  EXPECT_EQ(state(15, "2026-03-10", "review").dialogue, "Back in Spanish? I kept your place.");
}

// Studied on the 10th and just after midnight on the 11th, then the clock
// is set back three hours to the evening of the 10th: the last studied day
// lies after today and keeps the streak, so the day counts as studied and
// nothing is at risk. (Read as not studied, 21:00 would bring "Your 2-day
// streak has HOURS to live!", and a deck screen would greet the deck.)
TEST_F(MascotStateTest, AStudiedDayAfterTheCallersCountsAsStudiedToday) {
  studied_deck("Spanish", "2026-03-10T23:10:00.000Z");
  put_stats(UserStats{"local", 2, 0, "2026-03-11", 2});
  struct Case {
    int32_t hour;
    const char* surface;
    const char* mood;
  };
  // The review screen is included because a done day has to win over the deck greeting even there.
  const Case cases[] = {{21, "dashboard", "smug"}, {21, "review", "smug"}, {9, "dashboard", "happy"}};
  for (const Case& c : cases) {
    MascotState s = state(c.hour, "2026-03-10", c.surface);
    EXPECT_EQ(s.mood, c.mood) << c.hour << " " << c.surface;
    EXPECT_EQ(s.dialogue, "Day 2! The habit is forming!") << c.hour << " " << c.surface;
    EXPECT_TRUE(s.completed_today) << c.hour << " " << c.surface;
    EXPECT_FALSE(s.streak_at_risk) << c.hour << " " << c.surface;
    // The count is not cut off at 0: from the 11th back to the 10th is -1. Comparing the last day
    // with today for equality alone would miss this day.
    EXPECT_EQ(s.days_since_review, -1);
  }
}

TEST_F(MascotStateTest, ADeckScreenWithoutAStudiedDeckFallsBackToTheHour) {
  // The card has no last review, so its deck exists but was never studied.
  add_deck("d1", "Unstudied");
  add_card("c1", "d1");
  put_stats(UserStats{"local", 12, 0, "2026-03-09", 12});
  MascotState s = state(9, "2026-03-10", "review");
  // Finding no deck is no error. The token stays empty and the line for the hour is used.
  EXPECT_EQ(s.deck_token, "");
  EXPECT_EQ(s.dialogue, "Good morning, 12-day champion!");
}

TEST_F(MascotStateTest, TheLastDeckIsTheUsersMostRecentlyReviewed) {
  studied_deck("French", "2026-03-08T10:00:00.000Z");
  studied_deck("Latin", "2026-03-09T10:00:00.000Z");
  // This deck was reviewed last of all, on the 10th, but it belongs to someone else. Of the user's
  // own decks Latin, on the 9th, is newer than French. The token is filled on the dashboard too,
  // although no line there names the deck.
  add_deck("theirs", "Klingon", "someone_else");
  add_card("their-card", "theirs", "2026-03-10T10:00:00.000Z");
  EXPECT_EQ(state(9, "2026-03-10").deck_token, "Latin");
}

TEST_F(MascotStateTest, TheDisplayNameGreetsAndItsPlaceholdersAreFilled) {
  // The name goes into the line before the streak does, so a placeholder inside it is filled as
  // well and gives "Ada 7".
  set_display_name("Ada {streak}");
  studied_deck("Spanish", "2026-03-09T18:00:00.000Z");
  put_stats(UserStats{"local", 7, 0, "2026-03-09", 7});
  MascotState s = state(10, "2026-03-10", "review");
  EXPECT_EQ(s.dialogue, "Welcome back to Spanish, Ada 7.");
  // The token keeps the name as stored; only the finished line is filled in.
  EXPECT_EQ(s.name_token, "Ada {streak}");
}

TEST_F(MascotStateTest, HardStreakCountsTheNewestRunOfHardAndAgain) {
  add_deck("d1", "Deck");
  add_card("c1", "d1");
  // A card without reviews gives a run of 0, not an error.
  EXPECT_EQ(state(9, "2026-03-10").hard_streak_count, 0);

  // Read from the newest back, r1 and r2 count and the good r3 ends the run, so r4 is not reached.
  // The review r5 is newer than all of these, but another user made it.
  add_review("r1", "c1", "again", "2026-03-10T09:00:00.000Z");
  add_review("r2", "c1", "hard", "2026-03-10T08:00:00.000Z");
  add_review("r3", "c1", "good", "2026-03-10T07:00:00.000Z");
  add_review("r4", "c1", "again", "2026-03-10T06:00:00.000Z");
  add_review("r5", "c1", "hard", "2026-03-10T10:00:00.000Z", "someone_else");
  EXPECT_EQ(state(9, "2026-03-10").hard_streak_count, 2);

  // Twelve more hard reviews follow, at 10:30 to 19:30 and then 10:31 and 11:31, all later than
  // r1. The run is now 14 long, but the count stops at 10.
  for (int i = 0; i < 12; ++i) {
    add_review("late" + std::to_string(i), "c1", "hard",
               "2026-03-10T1" + std::to_string(i % 10) + ":3" + std::to_string(i / 10) + ":00.000Z");
  }
  EXPECT_EQ(state(9, "2026-03-10").hard_streak_count, 10);
}

TEST_F(MascotStateTest, LapsesAreCountedOverTheUtcDayOfTheClock) {
  add_deck("d1", "Deck");
  add_card("c1", "d1");
  // The first two lie within the UTC 10th and count. The third is no lapse, the fourth falls a
  // millisecond before that day, and the fifth is another user's.
  add_review("r1", "c1", "again", "2026-03-10T00:30:00.000Z");
  add_review("r2", "c1", "again", "2026-03-10T19:59:00.000Z");
  add_review("r3", "c1", "good", "2026-03-10T12:00:00.000Z");
  add_review("r4", "c1", "again", "2026-03-09T23:59:59.999Z");
  add_review("r5", "c1", "again", "2026-03-10T12:00:00.000Z", "someone_else");
  // The caller's local day is already the 11th; the lapses stay the UTC 10th's.
  EXPECT_EQ(state(9, "2026-03-11").lapses_today, 2);
}

TEST_F(MascotStateTest, AFreezeCountsOnlyWhileOneIsLeft) {
  // The row stays when the last freeze is gone, so its presence alone proves nothing; the quantity
  // decides.
  put_item("f1", "local", "streak_freeze", 0);
  EXPECT_FALSE(state(9, "2026-03-10").has_streak_freeze);
  exec("UPDATE user_items SET quantity = 1");
  EXPECT_TRUE(state(9, "2026-03-10").has_streak_freeze);
}

TEST_F(MascotStateTest, AnUnreadableDayIsNoFailureAndCountsNoDays) {
  // With a readable day the gap from March 1st would be 9 days and bring the sad lines.
  put_stats(UserStats{"local", 3, 0, "2026-03-01", 3});
  MascotState s = state(15, "March 10th");
  // An unknown distance counts as 0, so nothing is missed and the streak of 3 stands. The
  // afternoon line then names day 3 + 1 = 4.
  EXPECT_EQ(s.days_since_review, 0);
  EXPECT_EQ(s.dialogue, "Day 4 won't complete itself...");
}

TEST_F(MascotStateTest, AFailedQueryFailsTheWholeComputation) {
  // Only the query on the preferences can fail now. Its SQLite text comes back as the error, and
  // no half-filled state is returned.
  exec("DROP TABLE user_preferences");
  auto computed = service().compute_mascot_state_v2("local", 9, "2026-03-10", kUtcNow.date, "review");
  ASSERT_FALSE(computed.has_value());
  EXPECT_EQ(computed.error(), TravikError::database("no such table: user_preferences"));
}

}  // namespace
}  // namespace travik::gamification
