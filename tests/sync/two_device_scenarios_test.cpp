// Deletion against a concurrent edit on the other device, and crossing
// moves: both devices end with the same decks and cards, by one rule.
#include "tests/sync/two_devices.h"

namespace travik::facade::two_devices {
namespace {

class TwoDeviceScenarioTest : public ::testing::Test {
 protected:
  // Decks D and E and card C in E, synced to both devices.
  void SetUp() override {
    a_.exec("INSERT INTO decks (id, user_id, name, updated_at) VALUES ('D', 'u1', 'D', ?1), ('E', 'u1', 'E', ?1)",
            {clock_.next()});
    a_.exec("INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES ('C', 'E', 'Q', 'A', ?1)",
            {clock_.next()});
    sync(a_);
    sync(b_);
  }

  void sync(Device& device) { driver_.run(device); }

  void delete_deck(Device& device, const std::string& id) {
    device.exec("DELETE FROM decks WHERE id = ?1", {id});
    device.exec("UPDATE sync_tombstones SET deleted_at = ?1 WHERE deleted_at < '2030'", {clock_.next()});
  }

  // Syncs both until neither has anything left to send or to pull, then
  // compares them.
  void expect_same_on_both() {
    for (int round = 0; round < 4 && !(driver_.quiet(a_) && driver_.quiet(b_)); ++round) {
      sync(a_);
      sync(b_);
    }
    EXPECT_TRUE(driver_.quiet(a_) && driver_.quiet(b_));
    EXPECT_EQ(a_.rows(kDeckRows), b_.rows(kDeckRows));
    EXPECT_EQ(a_.rows(kCardRows), b_.rows(kCardRows));
  }

  travik::testing::TempDir dir_;
  Device a_{dir_, "a"};
  Device b_{dir_, "b"};
  Cloud cloud_;
  SyncDriver driver_{cloud_};
  LogicalClock clock_;
};

TEST_F(TwoDeviceScenarioTest, ACardMovedIntoADeckDeletedOnTheOtherDeviceGoesOnBoth) {
  delete_deck(a_, "D");
  b_.exec("UPDATE cards SET deck_id = 'D', updated_at = ?1 WHERE id = 'C'", {clock_.next()});
  sync(b_);
  sync(a_);

  expect_same_on_both();
  EXPECT_EQ(a_.ids("decks"), std::vector<std::string>{"E"});
  EXPECT_TRUE(a_.ids("cards").empty());
  EXPECT_EQ(a_.deleted_here, std::vector<std::string>{"C"});
}

TEST_F(TwoDeviceScenarioTest, ADeckMovedUnderADeckDeletedOnTheOtherDeviceGoesOnBothWithItsCards) {
  delete_deck(a_, "D");
  b_.exec("UPDATE decks SET parent_id = 'D', updated_at = ?1 WHERE id = 'E'", {clock_.next()});
  sync(b_);
  sync(a_);

  expect_same_on_both();
  EXPECT_TRUE(a_.ids("decks").empty());
  EXPECT_TRUE(a_.ids("cards").empty());
  EXPECT_EQ(a_.deleted_here, std::vector<std::string>{"E"});
}

// The card pulled into D is deleted on A; D then comes back because B
// renamed it after A's deletion. The card's deletion was pushed meanwhile,
// so it stays deleted on both.
TEST_F(TwoDeviceScenarioTest, ACardWhoseDeckComesBackLaterEndsTheSameOnBoth) {
  delete_deck(a_, "D");
  b_.exec("UPDATE cards SET deck_id = 'D', updated_at = ?1 WHERE id = 'C'", {clock_.next()});
  sync(b_);
  sync(a_);
  b_.exec("UPDATE decks SET name = 'D renamed', updated_at = ?1 WHERE id = 'D'", {clock_.next()});
  sync(b_);

  expect_same_on_both();
  EXPECT_EQ(a_.rows("SELECT name FROM decks WHERE id = 'D'"), std::vector<std::string>{"D renamed"});
  EXPECT_TRUE(a_.ids("cards").empty());
}

// A moves D under E, B then moves E under D: applied together they loop.
// The later move is undone the same way on both devices.
TEST_F(TwoDeviceScenarioTest, CrossingMovesLeaveBothDevicesWithTheSameTreeAndNoLoop) {
  a_.exec("UPDATE decks SET parent_id = 'E', updated_at = ?1 WHERE id = 'D'", {clock_.next()});
  b_.exec("UPDATE decks SET parent_id = 'D', updated_at = ?1 WHERE id = 'E'", {clock_.next()});
  sync(a_);
  sync(b_);

  expect_same_on_both();
  EXPECT_TRUE(a_.rows(kDeckCycles).empty());
  EXPECT_EQ(a_.rows("SELECT id || ' under ' || COALESCE(parent_id, '-') FROM decks ORDER BY id"),
            (std::vector<std::string>{"D under E", "E under -"}));
}

}  // namespace
}  // namespace travik::facade::two_devices
