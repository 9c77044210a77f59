#include "review/logic/session_bonus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_blob_store.h"

namespace travik::review {
namespace {

const QString kKey = QStringLiteral("travik_pending_gem_award");

TEST(PendingSessionBonuses, TwoFailedSessionsAreOwedTwoBonuses) {
  FakeBlobStore store;
  PendingSessionBonuses pending(store);
  pending.add_one();
  pending.add_one();
  EXPECT_EQ(pending.count(), 2);
  int awarded = 0;
  pending.pay([&] { return ++awarded, true; });
  EXPECT_EQ(awarded, 2);
  EXPECT_EQ(pending.count(), 0);
  EXPECT_FALSE(store.values.contains(kKey));
}

TEST(PendingSessionBonuses, StaysOwedUntilTheAwardSucceeds) {
  FakeBlobStore store;
  PendingSessionBonuses pending(store);
  pending.add_one();
  pending.add_one();
  int calls = 0;
  pending.pay([&] { return ++calls == 1; });  // first succeeds, second fails
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(pending.count(), 1);
  pending.pay([] { return false; });
  EXPECT_EQ(pending.count(), 1);
}

TEST(PendingSessionBonuses, ReadsTheOlderBooleanAsOne) {
  FakeBlobStore store;
  store.values.insert(kKey, "true");
  EXPECT_EQ(PendingSessionBonuses(store).count(), 1);
  store.values.insert(kKey, "false");
  EXPECT_EQ(PendingSessionBonuses(store).count(), 0);
  store.values.insert(kKey, "-3");
  EXPECT_EQ(PendingSessionBonuses(store).count(), 0);
}

TEST(SessionBonusGate, PaysOnceAndOnlyAfterAStoredRating) {
  SessionBonusGate gate;
  EXPECT_FALSE(gate.should_pay(0));
  EXPECT_TRUE(gate.should_pay(1));
  gate.mark_paid();
  EXPECT_FALSE(gate.should_pay(5));  // a second game over of the same session
}

struct Streak {
  int gems;
};
using BonusResult = std::expected<std::int64_t, std::string>;
using StreakResult = std::expected<Streak, std::string>;

// Scripted facade answers, consumed in order.
struct Script {
  Script(std::vector<BonusResult> bonus_answers, std::vector<StreakResult> streak_answers)
      : bonus(std::move(bonus_answers)), streak(std::move(streak_answers)) {}

  std::vector<BonusResult> bonus;
  std::vector<StreakResult> streak;
  int bonus_calls = 0, streak_calls = 0;
  std::vector<int> failed_attempts;

  SessionCloseOutcome<Streak> run(bool award = true) {
    return run_session_close_writes<Streak>(
        [&] { return bonus.at(bonus_calls++); }, [&] { return streak.at(streak_calls++); },
        [&](int attempt, const std::string&) { failed_attempts.push_back(attempt); }, award);
  }
};

TEST(SessionCloseWrites, BonusAndStreakAddUp) {
  Script script{{10}, {Streak{5}}};
  const auto outcome = script.run();
  EXPECT_EQ(outcome.bonus.value() + outcome.streak->gems, 15);
}

TEST(SessionCloseWrites, BonusFailingThreeTimesNeverTouchesTheStreak) {
  const auto fail = std::unexpected(std::string("Database error: locked"));
  Script script{{fail, fail, fail}, {}};
  const auto outcome = script.run();
  EXPECT_FALSE(outcome.bonus);
  EXPECT_FALSE(outcome.streak);
  EXPECT_EQ(script.streak_calls, 0);
  EXPECT_EQ(script.failed_attempts, (std::vector<int>{1, 2, 3}));
}

TEST(SessionCloseWrites, StoredBonusIsNotAwardedAgainWhileTheStreakRetries) {
  const auto fail = std::unexpected(std::string("Database error: busy"));
  Script script{{20}, {fail, fail, Streak{3}}};
  const auto outcome = script.run();
  EXPECT_EQ(script.bonus_calls, 1);
  EXPECT_EQ(outcome.bonus, 20);
  EXPECT_EQ(outcome.streak->gems, 3);
  EXPECT_EQ(script.failed_attempts, (std::vector<int>{1, 2}));
}

TEST(SessionCloseWrites, WithoutABonusOnlyTheStreakIsWritten) {
  Script script{{}, {Streak{0}}};
  const auto outcome = script.run(false);
  EXPECT_EQ(script.bonus_calls, 0);
  EXPECT_FALSE(outcome.bonus);
  EXPECT_TRUE(outcome.streak);
}

}  // namespace
}  // namespace travik::review
