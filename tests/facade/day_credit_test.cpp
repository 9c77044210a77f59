// A studied day counts with the first answer stored on it, in the answer's
// own transaction: however a session ends (closed, ended, killed), across a
// local midnight, and never twice.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/store/types/calendar.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/time_zone.h"

namespace travik::facade {
namespace {

class DayCreditTest : public testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
            INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date)
              VALUES ('c1', 'd1', 'Q1', 'A1', 'new', '2026-01-01'),
                     ('c2', 'd1', 'Q2', 'A2', 'new', '2026-01-01');)");
  }

  // One "good" answer at the UTC instant `at` ("YYYY-MM-DDTHH:MM:SS.mmmZ").
  FfiReviewResult answer(const std::string& at, const std::string& card = "c1") {
    auto stored = db_->submit_review(card, FfiRating::Good, "local", at, 3000);
    EXPECT_TRUE(stored.has_value()) << stored.error().display();
    return stored.value_or(FfiReviewResult{});
  }

  // The stored row: these days lie in the past, where a read for today
  // would show the streak lapsed.
  FfiUserStats stats() { return stored_stats("local"); }

  testing::ScopedTimeZone berlin_{"Europe/Berlin"};
};

// Feb 9 studied; on Feb 10 a session from 23:56 to 00:02 Berlin time (one
// answer every 40 s), after which the session is closed or ended (the
// bonus paid) or killed (nothing more reaches the core). Feb 9, 10 and 11
// all count: a streak of 3 and three day bonuses.
TEST_F(DayCreditTest, ASessionPastMidnightCountsBothDaysHoweverItEnds) {
  struct Case {
    const char* end;
    bool bonus_paid;
  };
  for (const Case& c : {Case{"closed", true}, Case{"ended", true}, Case{"killed", false}}) {
    SCOPED_TRACE(c.end);
    exec("DELETE FROM user_stats; DELETE FROM reviews;");
    ASSERT_TRUE(answer("2026-02-09T19:00:00.000Z").day_credit);  // 20:00 on Feb 9

    // 23:56:00 Berlin time on Feb 10 is 22:56:00 UTC; midnight falls between
    // the 6th and the 7th answer.
    const int64_t start = to_unix_seconds(CivilDateTime{CivilDate{2026, 2, 10}, 22, 56, 0, 0});
    std::vector<bool> credited;
    for (int i = 0; i < 10; ++i) {
      const std::string at = format_canonical(from_unix_seconds(start + i * 40));
      credited.push_back(answer(at, i % 2 ? "c2" : "c1").day_credit.has_value());
    }
    EXPECT_EQ(credited, (std::vector<bool>{true, false, false, false, false, false, true, false, false, false}));
    if (c.bonus_paid) ASSERT_TRUE(db_->award_session_bonus("local", false).has_value());

    const FfiUserStats after = stats();
    EXPECT_EQ(after.streak, 3);
    EXPECT_EQ(after.longest_streak, 3);
    EXPECT_EQ(after.last_review_date, "2026-02-11");
    EXPECT_EQ(after.gems, 3 * 5 + (c.bonus_paid ? 10 : 0));
  }
}

// The day's first answer reports the streak it made; a second session of
// the day, or one after a restart (a new facade over the same file), counts
// nothing more.
TEST_F(DayCreditTest, ADayCountsOnceWhateverComesAfterItsFirstAnswer) {
  const auto first = answer("2026-04-10T08:00:00.000Z").day_credit;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->streak, 1);
  EXPECT_EQ(first->gems_earned, 5);
  EXPECT_TRUE(first->streak_updated);
  EXPECT_FALSE(answer("2026-04-10T08:01:00.000Z", "c2").day_credit);

  db_.reset();  // the application started again over the same file
  auto reopened = TravikDatabase::open(dir_.file("travik.db"), dir_.file("media"));
  ASSERT_TRUE(reopened.has_value());
  db_ = *reopened;
  EXPECT_FALSE(answer("2026-04-10T20:00:00.000Z").day_credit);
  EXPECT_EQ(stats(), (FfiUserStats{1, 5, "2026-04-10", 1}));

  // An answer stamped before the last counted day (a replayed answer, a
  // clock set back) leaves that day in place.
  ASSERT_TRUE(answer("2026-04-11T08:00:00.000Z").day_credit);
  EXPECT_FALSE(answer("2026-04-09T08:00:00.000Z").day_credit);
  EXPECT_EQ(stats(), (FfiUserStats{2, 10, "2026-04-11", 2}));
}

// Days after a gap: the gap decides as it does for the daily update (a
// freeze per missed day, all or none), counted by the first answer.
TEST_F(DayCreditTest, TheFirstAnswerAfterAGapRestartsOrBridgesTheStreak) {
  struct Case {
    const char* name;
    int freezes;
    const char* last_day;
    int32_t streak;
    int64_t freezes_left;
  };
  for (const Case& c :
       {Case{"one day missed, no freeze", 0, "2026-04-08", 1, 0},
        Case{"one day missed, one freeze", 1, "2026-04-08", 6, 0},
        Case{"two days missed, one freeze", 1, "2026-04-07", 1, 1}, Case{"yesterday", 0, "2026-04-09", 6, 0}}) {
    SCOPED_TRACE(c.name);
    exec(
        fmt::format("DELETE FROM user_items; DELETE FROM user_stats;"
                    "INSERT INTO user_stats (user_id, streak, gems, last_review_date, longest_streak)"
                    " VALUES ('local', 5, 0, '{}', 5);",
                    c.last_day));
    if (c.freezes > 0) {
      exec(
          fmt::format("INSERT INTO user_items (id, user_id, item_name, quantity) VALUES ('f', 'local', "
                      "'streak_freeze', {})",
                      c.freezes));
    }
    const auto credit = answer("2026-04-10T09:00:00.000Z").day_credit;
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->streak, c.streak);
    EXPECT_EQ(stats().streak, c.streak);
    EXPECT_EQ(count("SELECT COALESCE(SUM(quantity), 0) FROM user_items WHERE item_name = 'streak_freeze'"),
              c.freezes_left);
  }
}

}  // namespace
}  // namespace travik::facade
