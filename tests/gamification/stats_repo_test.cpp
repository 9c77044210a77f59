/*
 * Tests StatsRepo alone, one call at a time, against the user_stats and review tables of the
 * fixture. The row of a user is written from several sides: upsert sets the streak fields, while
 * the boost expiry and the alert dismissal have setters of their own. The tests hold these writers
 * to leaving each other's columns alone and to creating a missing row where needed. Errors from
 * the database must come back as values of the Database kind.
 */
#include "core/gamification/stats_repo.h"

#include <gtest/gtest.h>

#include "tests/gamification/gamification_fixture.h"

namespace travik::gamification {
namespace {

class StatsRepoTest : public GamificationTest {
 protected:
  StatsRepo repo() const { return StatsRepo(conn()); }
};

TEST_F(StatsRepoTest, UpsertCreatesTheRowAndRewritesItsFiveColumns) {
  ASSERT_TRUE(repo().upsert(UserStats{"u1", 3, 40, "2026-03-01", 9}).has_value());
  EXPECT_EQ(stats_of("u1"), (UserStats{"u1", 3, 40, "2026-03-01", 9}));
  EXPECT_EQ(stats_text("double_gems_expires_at", "u1"), std::nullopt);
  EXPECT_EQ(stats_text("streak_alert_dismissed_at", "u1"), std::nullopt);

  ASSERT_TRUE(repo().upsert(UserStats{"u1", 4, 12, std::nullopt, 10}).has_value());
  // The second upsert writes nullopt over a stored day, so an empty field clears its column
  // instead of keeping the old value.
  EXPECT_EQ(stats_of("u1"), (UserStats{"u1", 4, 12, std::nullopt, 10}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_stats"), 1);
}

TEST_F(StatsRepoTest, UpsertKeepsTheBoostExpiryAndTheAlertDismissal) {
  put_stats(UserStats{"u1", 1, 10, "2026-03-01", 1});
  ASSERT_TRUE(repo().set_double_gems_expiry("u1", "2026-03-02T11:00:00Z").has_value());
  ASSERT_TRUE(repo().dismiss_streak_alert_at("u1", CivilDateTime{{2026, 3, 2}, 8, 15, 0, 0}).has_value());

  // Replacing the whole row would lose the two stamps set above, because UserStats has no fields
  // for them. The upsert has to update its own columns in place.
  ASSERT_TRUE(repo().upsert(UserStats{"u1", 2, 15, "2026-03-02", 2}).has_value());

  EXPECT_EQ(stats_text("double_gems_expires_at", "u1"), "2026-03-02T11:00:00Z");
  // The dismissal is stored as a wall-clock time without a zone, so its first ten characters are
  // the local day it was made on.
  EXPECT_EQ(stats_text("streak_alert_dismissed_at", "u1"), "2026-03-02T08:15:00");
  EXPECT_EQ(stats_of("u1"), (UserStats{"u1", 2, 15, "2026-03-02", 2}));
}

TEST_F(StatsRepoTest, IncrementGemsAddsAnyAmountAndLetsTheBalanceGoNegative) {
  put_stats(UserStats{"u1", 5, 3, "2026-03-01", 5});
  ASSERT_TRUE(repo().increment_gems("u1", 7).has_value());
  EXPECT_EQ(stats_of("u1")->gems, 10);
  ASSERT_TRUE(repo().increment_gems("u1", -25).has_value());
  // 10 - 25 = -15: this layer has no lower bound. Whether a user can afford something is checked
  // in purchase_item. The streak and the last day stay as they were.
  EXPECT_EQ(stats_of("u1"), (UserStats{"u1", 5, -15, "2026-03-01", 5}));
}

TEST_F(StatsRepoTest, IncrementGemsKeepsANewUsersFirstGems) {
  ASSERT_TRUE(repo().increment_gems("newcomer", 12).has_value());
  // An update alone would match no row here and lose the 12 gems, so the row is created with the
  // other stats at zero.
  EXPECT_EQ(stats_of("newcomer"), (UserStats{"newcomer", 0, 12, std::nullopt, 0}));
}

// The span of Tokyo's 2026-03-04 (UTC+9): 2026-03-03T15:00Z to 2026-03-04T15:00Z.
TEST_F(StatsRepoTest, CardsStudiedBetweenCountsDistinctCardsInsideTheSpan) {
  add_deck("d1", "Deck");
  for (const char* card : {"c1", "c2", "c3", "c4", "c5"}) add_card(card, "d1");
  // The start of the span is included and its end is not. c1 counts once for its three reviews and
  // c2 falls in the last millisecond, which makes 2. r5 lies exactly on the end, r6 one
  // millisecond before the start, and r7 belongs to another user.
  add_review("r1", "c1", "good", "2026-03-03T15:00:00.000Z");
  add_review("r2", "c1", "again", "2026-03-04T09:00:00.000Z");
  add_review("r3", "c1", "good", "2026-03-04T14:00:00.000Z");
  add_review("r4", "c2", "hard", "2026-03-04T14:59:59.999Z");
  add_review("r5", "c3", "good", "2026-03-04T15:00:00.000Z");  // next local day
  add_review("r6", "c4", "good", "2026-03-03T14:59:59.999Z");  // local day before
  add_review("r7", "c5", "good", "2026-03-04T10:00:00.000Z", "someone_else");

  auto studied = repo().cards_studied_between("local", "2026-03-03T15:00:00.000Z", "2026-03-04T15:00:00.000Z");
  ASSERT_TRUE(studied.has_value()) << studied.error().display();
  EXPECT_EQ(*studied, 2);
  // The fallback of -1 keeps an error from passing as a count of 0.
  EXPECT_EQ(repo().cards_studied_between("local", "2026-03-05T15:00:00.000Z", "2026-03-06T15:00:00.000Z").value_or(-1),
            0);
}

TEST_F(StatsRepoTest, AlertDismissalHoldsForTheDayItWasMadeOn) {
  put_stats(UserStats{"u1", 1, 0, std::nullopt, 1});
  // Ten minutes before midnight, yet the dismissal ends with its calendar day and doesn't last for
  // 24 hours.
  ASSERT_TRUE(repo().dismiss_streak_alert_at("u1", CivilDateTime{{2026, 3, 4}, 23, 50, 0, 0}).has_value());
  put_stats(UserStats{"no_stamp", 1, 0, std::nullopt, 1});

  struct Case {
    const char* user;
    const char* day;
    bool dismissed;
  };
  // The day must match the first ten characters of the stamp in full. "2026-03-0" is a prefix of
  // it and still fails, and so does "2026-03-044", which is one character too long. A missing
  // stamp and a missing row both mean not dismissed, without an error.
  const Case cases[] = {
      {"u1", "2026-03-04", true},   {"u1", "2026-03-05", false},       {"u1", "2026-03-0", false},
      {"u1", "2026-03-044", false}, {"no_stamp", "2026-03-04", false}, {"no_row", "2026-03-04", false},
  };
  for (const Case& c : cases) {
    auto dismissed = repo().is_streak_alert_dismissed(c.user, c.day);
    ASSERT_TRUE(dismissed.has_value()) << dismissed.error().display();
    EXPECT_EQ(*dismissed, c.dismissed) << c.user << " " << c.day;
  }
}

TEST_F(StatsRepoTest, AStampShorterThanADayNeverCounts) {
  put_stats(UserStats{"u1", 1, 0, std::nullopt, 1});
  // Stamp and requested day are the same text here, so a plain comparison would say yes. The
  // answer must still be false, because the text is too short to name a day.
  exec("UPDATE user_stats SET streak_alert_dismissed_at = '2026-03' WHERE user_id = 'u1'");
  EXPECT_EQ(repo().is_streak_alert_dismissed("u1", "2026-03").value_or(true), false);
}

TEST_F(StatsRepoTest, DismissingForAUserWithoutARowCreatesAZeroRow) {
  ASSERT_TRUE(repo().dismiss_streak_alert_at("u1", CivilDateTime{{2026, 3, 4}, 7, 5, 9, 0}).has_value());
  EXPECT_EQ(stats_of("u1"), (UserStats{"u1", 0, 0, std::nullopt, 0}));
  EXPECT_EQ(stats_text("streak_alert_dismissed_at", "u1"), "2026-03-04T07:05:09");
}

TEST_F(StatsRepoTest, DismissingKeepsTheStatsOfAnExistingRow) {
  put_stats(UserStats{"u1", 8, 120, "2026-03-03", 11});
  ASSERT_TRUE(repo().dismiss_streak_alert_at("u1", CivilDateTime{{2026, 3, 4}, 7, 5, 9, 0}).has_value());
  EXPECT_EQ(stats_of("u1"), (UserStats{"u1", 8, 120, "2026-03-03", 11}));
}

TEST_F(StatsRepoTest, DoubleGemsExpiryIsNoneWithoutARowOrValue) {
  // The result holds an optional of its own, so a failed read would turn into "x" and not match
  // nullopt. "No expiry stored" and "could not read" thus stay apart.
  EXPECT_EQ(repo().find_double_gems_expiry("u1").value_or("x"), std::nullopt);
  put_stats(UserStats{"u1", 0, 0, std::nullopt, 0});
  EXPECT_EQ(repo().find_double_gems_expiry("u1").value_or("x"), std::nullopt);
  ASSERT_TRUE(repo().set_double_gems_expiry("u1", "2026-01-01T11:00:00Z").has_value());
  EXPECT_EQ(repo().find_double_gems_expiry("u1").value_or(std::nullopt), "2026-01-01T11:00:00Z");
}

TEST_F(StatsRepoTest, AStoredValueOfTheWrongKindIsADatabaseError) {
  // SQLite can keep text in a numeric column when it doesn't convert, so the insert goes through.
  // The mismatch shows up when the row is read, and must be an error rather than a streak of 0.
  exec("INSERT INTO user_stats (user_id, streak, gems) VALUES ('u1', 'lots', 0)");
  auto found = repo().find_by_user("u1");
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().kind(), TravikError::Kind::Database);
}

TEST_F(StatsRepoTest, AMissingTableIsADatabaseErrorWithTheDriversText) {
  exec("DROP TABLE user_stats");
  auto result = repo().increment_gems("u1", 1);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), TravikError::database("no such table: user_stats"));
}

}  // namespace
}  // namespace travik::gamification
