/*
 * Runs the recovery steps of a session load on their own, without a view model. Owed bonuses and
 * queued ratings are put in a fake settings store, settled against a fake core, and the outcome is
 * written back. The steps depend on each other in the order take_owed, settle, record. Each test
 * then compares the store, the ratings the core holds and the logged errors.
 */
#include "app/features/review/review_session_recovery.h"

#include <gtest/gtest.h>

#include "fake_review_core.h"
#include "review/logic/session_bonus.h"
#include "tests/app/features/review/fake_blob_store.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::review {
namespace {

using travik::review::FakeBlobStore;

// The tests write the queue as raw bytes under this key, so a changed key or JSON field name in
// the code under test makes them fail.
const QString kReplays = QStringLiteral("travik_pending_review_replays");

constexpr const char* kTwoReplays =
    R"([{"cardId":"a","rating":"good","userId":"u","now":"2024-05-01T10:00:00.000Z","durationMs":10},
        {"cardId":"b","rating":"again","userId":"u","now":"2024-05-01T10:01:00.000Z","durationMs":20}])";

class SessionRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }

  // The three steps of a load, on one thread.
  SessionRecovery::Settled recover(bool is_double = false) {
    // settle is not handed the settings: what it could not pay or store goes back to them through
    // record, which therefore has to come last.
    const SessionRecovery recovery(&logger);
    const auto owed = recovery.take_owed(settings, core.is_open());
    auto settled = recovery.settle(core, owed, "u", is_double);
    recovery.record(settings, settled);
    return settled;
  }

  // Context and message of the error entries, in the order they were logged; other levels are left
  // out.
  std::vector<std::pair<QString, QString>> errors() const {
    std::vector<std::pair<QString, QString>> found;
    for (const auto& entry : logger.entries()) {
      if (entry.level == app::LogLevel::error) found.emplace_back(entry.context, entry.message);
    }
    return found;
  }

  FakeReviewCore core;
  FakeBlobStore settings;
  app::TravikLogger logger{app::AppClock::system()};
};

TEST_F(SessionRecoveryTest, OwedBonusesArePaidAndQueuedRatingsStored) {
  travik::review::PendingSessionBonuses(settings).add_one();
  travik::review::PendingSessionBonuses(settings).add_one();
  settings.values.insert(kReplays, kTwoReplays);
  const auto settled = recover(true);
  EXPECT_EQ(settled.bonuses_paid, 2);
  EXPECT_EQ(settled.bonus_gems, 40);  // two doubled bonuses of 10
  EXPECT_EQ(travik::review::PendingSessionBonuses(settings).count(), 0);
  ASSERT_EQ(core.reviews.size(), 2u);
  EXPECT_EQ(core.reviews[1].rating, travik::review::Rating::Again);
  // A queue stored in full leaves no key behind, not even an empty list.
  EXPECT_FALSE(settings.values.contains(kReplays));
  EXPECT_TRUE(errors().empty());
}

// Each failure is logged with the function that failed, and what failed
// stays owed for the next load.
TEST_F(SessionRecoveryTest, FailuresAreLoggedAndStayOwed) {
  travik::review::PendingSessionBonuses(settings).add_one();
  travik::review::PendingSessionBonuses(settings).add_one();
  settings.values.insert(kReplays, kTwoReplays);
  // A single refused bonus write leaves both bonuses owed and gives one log entry. The rating of
  // "a" is still stored, so a failed bonus does not hold up the replays.
  core.bonus_failures = 1;
  core.failing_cards = {"b"};
  const auto settled = recover();
  EXPECT_EQ(settled.bonuses_paid, 0);
  EXPECT_EQ(travik::review::PendingSessionBonuses(settings).count(), 2);
  const auto left = travik::review::PendingReplays(settings).take_all();
  ASSERT_TRUE(left.has_value());
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ((*left)[0].card_id, "b");
  const std::vector<std::pair<QString, QString>> expected{
      {"SessionRecovery::recover_pending_gems", "Pending gem recovery failed: bonus write failed"},
      {"SessionRecovery::replay_pending_reviews", "Review replay failed (card=b): no such card"}};
  // The order counts here: the bonus error comes before the replay error.
  EXPECT_EQ(errors(), expected);
}

// Queued ratings that do not decode are never stored: the log says so and
// the queue stays as it was.
TEST_F(SessionRecoveryTest, AQueueThatDoesNotDecodeIsLoggedAndLeftInPlace) {
  // recover() also runs record, so this covers the last step too: it must not replace bytes that
  // take_owed could not decode.
  settings.values.insert(kReplays, "not json");
  recover();
  EXPECT_TRUE(core.reviews.empty());
  EXPECT_EQ(settings.values.value(kReplays), QByteArray("not json"));
  const auto logged = errors();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].first, "SessionRecovery::take_owed");
  EXPECT_TRUE(logged[0].second.contains("do not decode")) << logged[0].second.toStdString();
}

TEST_F(SessionRecoveryTest, AClosedDatabaseTakesNothingAndKeepsItOwed) {
  travik::review::PendingSessionBonuses(settings).add_one();
  settings.values.insert(kReplays, kTwoReplays);
  core.open = false;
  const SessionRecovery recovery(&logger);
  const auto owed = recovery.take_owed(settings, core.is_open());
  EXPECT_EQ(owed.bonuses, 0);
  EXPECT_TRUE(owed.replays.empty());
  // Compared byte for byte, so even writing the same ratings back with other spacing would fail.
  EXPECT_EQ(settings.values.value(kReplays), QByteArray(kTwoReplays));
  EXPECT_EQ(travik::review::PendingSessionBonuses(settings).count(), 1);
}

}  // namespace
}  // namespace travik::features::review
