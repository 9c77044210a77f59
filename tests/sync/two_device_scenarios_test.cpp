// Deletion against a concurrent edit on the other device, crossing moves,
// and an edit on a device whose clock runs behind: both devices end with the
// same decks and cards, by one rule.
#include "tests/sync/two_devices.h"

namespace travik::facade::two_devices {
namespace {

class TwoDevicesTest : public ::testing::Test {
 protected:
  void sync(Device& device) { driver_.run(device); }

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

// B's clock runs 3 s ahead of A's. A pulls B's card and edits it through the
// facade at once: the edit is still the later version, and B gets it.
TEST_F(TwoDevicesTest, AnEditOnADeviceWhoseClockIsBehindReplacesThePulledVersionOnBoth) {
  constexpr const char* kThreeSecondsAhead = "strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '+3 seconds')";
  b_.exec(fmt::format("INSERT INTO decks (id, user_id, name, updated_at) VALUES ('S', 'u1', 'Spanish', {})",
                      kThreeSecondsAhead));
  b_.exec(
      fmt::format("INSERT INTO cards (id, deck_id, front_content, back_content, updated_at)"
                  " VALUES ('K', 'S', 'hola', 'hello', {})",
                  kThreeSecondsAhead));
  sync(b_);
  sync(a_);

  ASSERT_TRUE(a_.db().update_card("K", "hablar", "to speak").has_value());
  sync(a_);
  sync(b_);

  expect_same_on_both();
  EXPECT_EQ(a_.rows("SELECT front_content FROM cards WHERE id = 'K'"), std::vector<std::string>{"hablar"});
  EXPECT_EQ(b_.rows("SELECT front_content FROM cards WHERE id = 'K'"), std::vector<std::string>{"hablar"});
}

// A answers a new card three times and deletes it while its first push is
// under way: listed and sent, but deleted before its mark, so it is never
// marked pushed. B pulls it and edits it after the deletion; the edit wins,
// and on A the card comes back with its three answers.
TEST_F(TwoDevicesTest, ACardDeletedDuringItsFirstPushKeepsItsReviewsWhenALaterEditBringsItBack) {
  a_.exec("INSERT INTO decks (id, user_id, name, updated_at) VALUES ('S', 'u1', 'Spanish', ?1)", {clock_.next()});
  a_.exec(
      "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES ('K', 'S', 'hola', 'hi', ?1)",
      {clock_.next()});
  for (const char* at : {"2030-01-01T01:00:01.000Z", "2030-01-01T01:00:02.000Z", "2030-01-01T01:00:03.000Z"})
    ASSERT_TRUE(a_.db().submit_review("K", FfiRating::Good, kUser, at, 4000).has_value());
  ASSERT_EQ(a_.rows("SELECT id FROM reviews WHERE card_id = 'K'").size(), 3u);

  driver_.step(a_);                                                                       // pull
  driver_.step(a_);                                                                       // decks
  driver_.step(a_, [](Device& a) { ASSERT_TRUE(a.db().delete_card("K").has_value()); });  // cards: listed, sent
  ASSERT_TRUE(a_.ids("cards").empty());
  const std::string deleted_at = a_.rows("SELECT deleted_at FROM sync_tombstones WHERE entity_id = 'K'").at(0);

  sync(b_);
  ASSERT_EQ(b_.ids("cards"), std::vector<std::string>{"K"});
  b_.exec(
      "UPDATE cards SET front_content = 'hola, edited', updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', ?1, "
      "'+0.005 seconds') WHERE id = 'K'",
      {deleted_at});
  sync(b_);
  driver_.run(a_);  // the deletion goes, and loses to B's edit

  expect_same_on_both();
  EXPECT_EQ(a_.rows("SELECT front_content FROM cards WHERE id = 'K'"), std::vector<std::string>{"hola, edited"});
  auto history = a_.db().get_card_reviews("K");
  ASSERT_TRUE(history.has_value());
  EXPECT_EQ(history->size(), 3u);
  EXPECT_TRUE(a_.rows("SELECT card_id FROM cards_listed_for_push").empty()) << "nothing is left noted";
}

class TwoDeviceScenarioTest : public TwoDevicesTest {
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

  void delete_deck(Device& device, const std::string& id) { device.delete_at("decks", id, clock_.next()); }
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

// A answers C twice and deletes it; B, not having seen the deletion, edits
// C 5 ms after it. The later edit wins on both, and on A the card comes
// back with the two answers it had.
TEST_F(TwoDeviceScenarioTest, ACardBroughtBackByALaterEditKeepsItsReviews) {
  for (const char* at : {"2030-01-01T01:00:01.000Z", "2030-01-01T01:00:02.000Z"})
    ASSERT_TRUE(a_.db().submit_review("C", FfiRating::Good, kUser, at, 4000).has_value());
  const auto answers = a_.rows("SELECT id || '|' || rating || '|' || duration_ms FROM reviews ORDER BY id");
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_TRUE(a_.db().delete_card("C").has_value());
  const std::string deleted_at = a_.rows("SELECT deleted_at FROM sync_tombstones WHERE entity_id = 'C'").at(0);
  b_.exec(
      "UPDATE cards SET front_content = 'Q, edited', updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', ?1, "
      "'+0.005 seconds') WHERE id = 'C'",
      {deleted_at});
  sync(a_);
  sync(b_);

  expect_same_on_both();
  EXPECT_EQ(a_.rows("SELECT front_content FROM cards WHERE id = 'C'"), std::vector<std::string>{"Q, edited"});
  EXPECT_EQ(a_.rows("SELECT id || '|' || rating || '|' || duration_ms FROM reviews ORDER BY id"), answers);
  auto history = a_.db().get_card_reviews("C");
  ASSERT_TRUE(history.has_value());
  EXPECT_EQ(history->size(), 2u);
}

// A deletion later than every edit wins: the card and its answers stay gone.
// A card that never left its device takes its answers with it at once.
TEST_F(TwoDeviceScenarioTest, ADeletionThatWinsLeavesNoReviewsBehind) {
  ASSERT_TRUE(a_.db().submit_review("C", FfiRating::Good, kUser, "2030-01-01T01:00:01.000Z", 4000).has_value());
  b_.exec("UPDATE cards SET front_content = 'Q, edited', updated_at = ?1 WHERE id = 'C'", {clock_.next()});
  sync(b_);
  sync(a_);
  ASSERT_TRUE(a_.db().delete_card("C").has_value());
  a_.exec("INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('N', 'E', 'new', 'card')");
  ASSERT_TRUE(a_.db().submit_review("N", FfiRating::Good, kUser, "2030-01-01T01:00:03.000Z", 4000).has_value());
  ASSERT_TRUE(a_.db().delete_card("N").has_value());

  expect_same_on_both();
  EXPECT_TRUE(a_.ids("cards").empty());
  EXPECT_TRUE(a_.rows("SELECT id FROM reviews").empty());
  EXPECT_TRUE(a_.rows("SELECT id FROM deleted_card_reviews WHERE card_id = 'N'").empty());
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
