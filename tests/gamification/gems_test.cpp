/*
 * Checks how gems are added to a balance and when the doubling boost counts as running. The tests
 * call the service over the fixture's connection and then read the stats row back, so the returned
 * award and the stored balance are checked against each other. A refused award must leave the row
 * as it was, or absent.
 */
#include <gtest/gtest.h>

#include "core/gamification/gamification_service.h"
#include "tests/gamification/gamification_fixture.h"

namespace travik::gamification {
namespace {

class GemsTest : public GamificationTest {
 protected:
  // Built anew for each call, so whatever carries over from one award to the next has gone through
  // the store.
  GamificationService service() const { return GamificationService(conn()); }
};

TEST_F(GemsTest, ReviewGemsAreOnePerCardAndTwoWhenDoubled) {
  // The fields are the user, the current streak, the gems, the last studied day and the longest
  // streak.
  put_stats(UserStats{"u1", 0, 100, std::nullopt, 0});
  struct Case {
    int32_t cards;
    bool is_double;
    int32_t gems;
  };
  const Case cases[] = {{12, false, 12}, {12, true, 24}, {0, false, 0}, {0, true, 0}};
  int32_t balance = 100;
  // The cases share one row and add up: 100, 112, 136, and then 136 twice, since no cards earn
  // nothing even when doubled.
  for (const Case& c : cases) {
    auto awarded = service().award_review_gems("u1", c.cards, c.is_double);
    ASSERT_TRUE(awarded.has_value()) << awarded.error().display();
    EXPECT_EQ(*awarded, c.gems);
    balance += c.gems;
    EXPECT_EQ(stats_of("u1")->gems, balance) << c.cards << " " << c.is_double;
  }
}

TEST_F(GemsTest, SessionBonusIsTenAndTwentyWhenDoubled) {
  put_stats(UserStats{"u1", 0, 0, std::nullopt, 0});
  // An award is never negative, so the fallback -1 makes an error fail the comparison.
  EXPECT_EQ(service().award_session_bonus("u1", false).value_or(-1), 10);
  EXPECT_EQ(service().award_session_bonus("u1", true).value_or(-1), 20);
  EXPECT_EQ(stats_of("u1")->gems, 30);
}

TEST_F(GemsTest, ANewUsersFirstGemsAreKept) {
  // No row exists yet: the first award has to create it with 4 gems, and the bonus then brings it
  // to 14.
  EXPECT_EQ(service().award_review_gems("newcomer", 4, false).value_or(-1), 4);
  EXPECT_EQ(service().award_session_bonus("newcomer", false).value_or(-1), 10);
  EXPECT_EQ(stats_of("newcomer"), (UserStats{"newcomer", 0, 14, std::nullopt, 0}));
}

TEST_F(GemsTest, ANegativeCardCountIsRefusedAndTakesNoGems) {
  put_stats(UserStats{"u1", 0, 50, std::nullopt, 0});
  // Multiplied without a check, -5 cards would take the balance from 50 to 45.
  auto awarded = service().award_review_gems("u1", -5, false);
  ASSERT_FALSE(awarded.has_value());
  EXPECT_EQ(awarded.error(), TravikError::invalid_input("Invalid card count: -5"));
  EXPECT_EQ(stats_of("u1")->gems, 50);
}

TEST_F(GemsTest, ADoubledCountBeyondTheBalanceRangeIsRefused) {
  // The count itself fits an int32_t, whose maximum is 2,147,483,647, but doubled it is
  // 4,000,000,000. The refusal comes before any write, so the user still has no row.
  auto awarded = service().award_review_gems("u1", 2'000'000'000, true);
  ASSERT_FALSE(awarded.has_value());
  EXPECT_EQ(awarded.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(stats_of("u1"), std::nullopt);
}

TEST_F(GemsTest, TheBoostRunsWhileItsExpirySortsAfterNow) {
  put_stats(UserStats{"u1", 0, 0, std::nullopt, 0});
  ASSERT_TRUE(StatsRepo(conn()).set_double_gems_expiry("u1", "2026-01-01T11:00:00Z").has_value());
  struct Case {
    const char* now;
    bool active;
  };
  // The times are compared as text, and the boost is over at the very second of its expiry.
  const Case cases[] = {
      {"2026-01-01T10:59:59Z", true},  {"2026-01-01T10:59:59.999Z", true}, {"2026-01-01T11:00:00Z", false},
      {"2026-01-01T11:00:01Z", false}, {"2026-01-01T11:00:00", true},  // a prefix of the expiry sorts before it
  };
  for (const Case& c : cases) {
    auto active = service().is_double_gems_active("u1", c.now);
    ASSERT_TRUE(active.has_value()) << active.error().display();
    EXPECT_EQ(*active, c.active) << c.now;
  }
}

TEST_F(GemsTest, NoBoostWithoutARowOrAnExpiry) {
  // The fallback true makes a failed read break the expectation instead of passing for "no boost".
  EXPECT_FALSE(service().is_double_gems_active("u1", "2000-01-01T00:00:00Z").value_or(true));
  put_stats(UserStats{"u1", 0, 0, std::nullopt, 0});
  EXPECT_FALSE(service().is_double_gems_active("u1", "2000-01-01T00:00:00Z").value_or(true));
  exec("UPDATE user_stats SET double_gems_expires_at = '' WHERE user_id = 'u1'");
  EXPECT_FALSE(service().is_double_gems_active("u1", "").value_or(true));
}

}  // namespace
}  // namespace travik::gamification
