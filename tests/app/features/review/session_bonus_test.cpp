/*
 * Checks how session bonuses are owed, paid and retried, with an in-memory store and scripted
 * answers in place of the real award. The owed count lives in the store under one key, which the
 * tests seed or inspect directly while PendingSessionBonuses adds and pays through it. The gate
 * and the retry helper use no store: one is driven by the number of stored ratings, the other by a
 * Script that hands out results in order.
 */
#include "review/logic/session_bonus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_blob_store.h"

namespace travik::review {
namespace {

const QString kAwardKey = QStringLiteral("travik_pending_gem_award");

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
  // Paying the last owed bonus removes the key instead of leaving a stored 0.
  EXPECT_FALSE(store.values.contains(kAwardKey));
}

TEST(PendingSessionBonuses, StaysOwedUntilTheAwardSucceeds) {
  FakeBlobStore store;
  PendingSessionBonuses pending(store);
  pending.add_one();
  pending.add_one();
  int calls = 0;
  pending.pay([&] { return ++calls == 1; });  // first succeeds, second fails
  // A refused award ends the payment run and stays owed: of 2 owed, the first call pays one, the
  // second is refused, 1 is left.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(pending.count(), 1);
  pending.pay([] { return false; });
  EXPECT_EQ(pending.count(), 1);
}

TEST(PendingSessionBonuses, ReadsTheOlderBooleanAsOne) {
  FakeBlobStore store;
  store.values.insert(kAwardKey, "true");
  EXPECT_EQ(PendingSessionBonuses(store).count(), 1);
  store.values.insert(kAwardKey, "false");
  EXPECT_EQ(PendingSessionBonuses(store).count(), 0);
  // A negative stored number counts as nothing owed.
  store.values.insert(kAwardKey, "-3");
  EXPECT_EQ(PendingSessionBonuses(store).count(), 0);
}

TEST(SessionBonusGate, PaysOnceAndOnlyAfterAStoredRating) {
  SessionBonusGate gate;
  EXPECT_FALSE(gate.should_pay(0));
  EXPECT_TRUE(gate.should_pay(1));
  gate.mark_paid();
  EXPECT_FALSE(gate.should_pay(5));  // a second game over of the same session
}

using BonusResult = std::expected<std::int64_t, std::string>;

// Scripted facade answers, consumed in order.
struct Script {
  std::vector<BonusResult> bonus;
  int calls = 0;
  std::vector<int> failed_attempts;

  std::optional<std::int64_t> run() {
    // at() throws once the script runs dry, so an attempt too many fails the test instead of
    // reading past the vector.
    return award_with_retries([&] { return bonus.at(calls++); },
                              [&](int attempt, const std::string&) { failed_attempts.push_back(attempt); });
  }
};

TEST(SessionBonusRetries, AFailedAttemptIsTriedAgainAndTheBonusStoredOnce) {
  const auto fail = std::unexpected(std::string("Database error: busy"));
  Script script{{fail, 20}};
  EXPECT_EQ(script.run(), 20);
  EXPECT_EQ(script.calls, 2);
  EXPECT_EQ(script.failed_attempts, (std::vector<int>{1}));
}

TEST(SessionBonusRetries, GivesUpAfterThreeFailures) {
  const auto fail = std::unexpected(std::string("Database error: locked"));
  // The fourth answer would succeed, so a fourth attempt would show as a returned 10.
  Script script{{fail, fail, fail, 10}};
  EXPECT_FALSE(script.run());
  EXPECT_EQ(script.calls, 3);
  EXPECT_EQ(script.failed_attempts, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace travik::review
