#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "core/sync/apply_remote.h"
#include "core/sync/dirty_rows.h"
#include "tests/sync/sync_fixture.h"

namespace travik::sync {
namespace {

constexpr const char* kStamp = "2026-06-09T12:00:00.000Z";

// The time a batch is applied at: the moment of the call, as the facade gives it.
std::string applied_at() { return format_canonical(system_clock()->utc_now()); }

SyncCard card(const std::string& id, const std::string& updated_at, const std::string& deck = "d1") {
  return SyncCard{id, deck, "remote front", "remote back", "basic",     "review", 4.5, 5.5,
                  3,  1,    "2026-06-12",   updated_at,    std::nullopt};
}

SyncDeck deck(const std::string& id, std::optional<std::string> parent, const std::string& updated_at = kStamp) {
  return SyncDeck{id, "u1", "remote " + id, "desc", std::move(parent), updated_at};
}

class ApplyRemoteTest : public testing::SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    exec(R"(INSERT INTO decks (id, user_id, name, updated_at, last_pushed_at)
              VALUES ('d1', 'u1', 'Deck', '2026-06-09 12:00:00', '2026-06-09 12:00:00');
            INSERT INTO cards (id, deck_id, front_content, back_content, suspended, updated_at, last_pushed_at)
              VALUES ('c1', 'd1', 'local front', 'local back', 1, '2026-06-09 12:00:00', '2026-06-09 12:00:00');)");
  }

  std::string front(const std::string& id) { return text("SELECT front_content FROM cards WHERE id = '" + id + "'"); }
  int64_t pending(const std::string& id) {
    return count("SELECT COUNT(*) FROM sync_tombstones WHERE pushed = 0 AND entity_id = '" + id + "'");
  }
};

TEST_F(ApplyRemoteTest, LastWriteWinsByInstantNotByText) {
  struct Case {
    const char* remote_stamp;
    const char* local_stamp;
    const char* local_front;
    bool remote_wins;
  } cases[] = {
      // The same instant in another form: the greater content wins, here
      // "remote front" over "local front" and "zz local" over "remote front".
      {"2026-06-09T12:00:00.000Z", "2026-06-09 12:00:00", "local front", true},
      {"2026-06-09T12:00:00.000Z", "2026-06-09 12:00:00", "zz local", false},
      {"2026-06-09T11:59:59.999Z", "2026-06-09 12:00:00", "local front", false},
      {"2026-06-09T12:00:00.001Z", "2026-06-09 12:00:00", "zz local", true},
      {"2026-06-09T13:00:00+00:00", "2026-06-09 12:00:00", "local front", true},
      {"not a time", "2026-06-09 12:00:00", "local front", false},  // an unreadable remote stamp never wins
      {"2026-01-01T00:00:00Z", "garbage", "zz local", true},        // an unreadable local stamp counts as the oldest
  };
  for (const auto& c : cases) {
    exec("UPDATE cards SET updated_at = NULL WHERE id = 'c1'");  // so that the edit trigger keeps out
    exec(std::string("UPDATE cards SET front_content = '") + c.local_front + "', updated_at = '" + c.local_stamp +
         "', last_pushed_at = '" + c.local_stamp + "' WHERE id = 'c1'");
    auto report = apply_remote_cards(conn(), {card("c1", c.remote_stamp)}, applied_at());
    ASSERT_TRUE(report.has_value()) << report.error().display();
    EXPECT_EQ(report->applied, c.remote_wins ? 1u : 0u) << c.remote_stamp << " vs " << c.local_stamp;
    EXPECT_EQ(front("c1"), c.remote_wins ? "remote front" : c.local_front) << c.remote_stamp;
    // A winner keeps the pulled stamp, also at the same instant, and is clean.
    if (c.remote_wins) {
      EXPECT_EQ(text("SELECT updated_at FROM cards WHERE id = 'c1'"), c.remote_stamp);
      EXPECT_TRUE(local_dirty_cards(conn(), "u1")->empty()) << c.remote_stamp;
    }
  }
}

// Where the rows were pushed, the report names those the receiver refused,
// so that their senders pull the winners back; a version the receiver
// already holds is no loss.
TEST_F(ApplyRemoteTest, ReportsWhichRowsLostToTheVersionHereOrToALaterDeletion) {
  exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content, updated_at, last_pushed_at)
            VALUES ('gone', 'd1', 'f', 'b', '2026-06-09T12:00:00.000Z', '2026-06-09T12:00:00.000Z');
          DELETE FROM cards WHERE id = 'gone';
          UPDATE sync_tombstones SET deleted_at = '2026-06-09T13:00:00.000Z';)");
  auto same = apply_remote_cards(conn(), {card("c1", "2026-06-09T12:00:00.000Z")}, applied_at());
  ASSERT_TRUE(same.has_value());
  // "remote front" outranks "local front" at the same instant: applied.
  EXPECT_EQ(same->applied, 1u);
  EXPECT_TRUE(same->lost.empty());

  const SyncCard stored = card("c1", "2026-06-09T12:00:00.000Z");
  auto report = apply_remote_cards(
      conn(), {stored, card("c1", "2026-06-09T11:00:00.000Z"), card("gone", "2026-06-09T12:30:00.000Z")}, applied_at());
  ASSERT_TRUE(report.has_value()) << report.error().display();
  EXPECT_EQ(report->applied, 0u);
  EXPECT_EQ(report->lost, (std::vector<std::string>{"c1", "gone"}));

  auto decks = apply_remote_decks(conn(), {deck("d1", std::nullopt, "2026-06-09T11:00:00.000Z")}, applied_at());
  ASSERT_TRUE(decks.has_value());
  EXPECT_EQ(decks->lost, std::vector<std::string>{"d1"});
  EXPECT_EQ(text("SELECT name FROM decks WHERE id = 'd1'"), "Deck");
}

TEST_F(ApplyRemoteTest, AnAppliedCardIsCleanAndKeepsItsLocalColumns) {
  ASSERT_EQ(apply_remote_cards(conn(), {card("c1", "2026-06-10T00:00:00.000Z")}, applied_at())->applied, 1u);
  EXPECT_TRUE(local_dirty_cards(conn(), "u1")->empty());
  EXPECT_EQ(text("SELECT suspended || '|' || card_state || '|' || interval FROM cards WHERE id = 'c1'"), "1|review|3");
}

TEST_F(ApplyRemoteTest, APulledLearningCardWithoutDueMomentComesDueAtTheStartOfItsDay) {
  auto learning = card("c9", kStamp);
  learning.card_state = "relearning";
  auto without_day = card("c8", kStamp);
  without_day.card_state = "learning";
  without_day.due_date.reset();
  ASSERT_EQ(apply_remote_cards(conn(), {learning, without_day, card("c7", kStamp)}, applied_at())->applied, 3u);
  EXPECT_EQ(text("SELECT due_timestamp FROM cards WHERE id = 'c9'"), "2026-06-12T00:00:00");
  EXPECT_NE(text("SELECT due_timestamp FROM cards WHERE id = 'c8'"), "<null>");
  EXPECT_EQ(text("SELECT due_timestamp FROM cards WHERE id = 'c7'"), "<null>");  // review cards go by day
}

TEST_F(ApplyRemoteTest, ADeletedCardComesBackOnlyWhenTheRemoteVersionIsNewer) {
  exec("DELETE FROM cards WHERE id = 'c1'");
  exec("UPDATE sync_tombstones SET deleted_at = '2026-06-10T00:00:00.000Z' WHERE entity_id = 'c1'");

  // The deletion is later: it wins and stays pending.
  EXPECT_EQ(apply_remote_cards(conn(), {card("c1", "2026-06-09T18:00:00.000Z")}, applied_at())->applied, 0u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'c1'"), 0);
  EXPECT_EQ(pending("c1"), 1);

  // A version after the deletion is inserted and the deletion dropped.
  EXPECT_EQ(apply_remote_cards(conn(), {card("c1", "2026-06-11T00:00:00.000Z")}, applied_at())->applied, 1u);
  EXPECT_EQ(front("c1"), "remote front");
  EXPECT_EQ(pending("c1"), 0);
}

TEST_F(ApplyRemoteTest, CardsOfAMissingDeckAreSkippedAndReportedTheRestApplied) {
  auto report =
      apply_remote_cards(conn(), {card("c5", kStamp), card("c6", kStamp, "gone"), card("c7", kStamp)}, applied_at());
  ASSERT_TRUE(report.has_value()) << report.error().display();
  EXPECT_EQ(report->applied, 2u);
  EXPECT_EQ(report->skipped, std::vector<std::string>{"c6"});
}

TEST_F(ApplyRemoteTest, AStoreFailureLeavesNothingOfTheBatch) {
  exec(R"(CREATE TRIGGER refuse AFTER INSERT ON cards WHEN NEW.id = 'bad'
          BEGIN SELECT RAISE(ABORT, 'refused'); END;)");
  auto report = apply_remote_cards(conn(), {card("c5", kStamp), card("bad", kStamp)}, applied_at());
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error(), TravikError::database("refused"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'c5'"), 0);
}

TEST_F(ApplyRemoteTest, ParentsAreWrittenBeforeChildrenAndOrphansAreSkipped) {
  auto report = apply_remote_decks(
      conn(), {deck("child", "parent"), deck("orphan", "nowhere"), deck("parent", "d1"), deck("top", std::nullopt)},
      applied_at());
  ASSERT_TRUE(report.has_value()) << report.error().display();
  EXPECT_EQ(report->applied, 3u);
  EXPECT_EQ(report->skipped, std::vector<std::string>{"orphan"});
  EXPECT_EQ(text("SELECT parent_id FROM decks WHERE id = 'child'"), "parent");
  EXPECT_EQ(text("SELECT parent_id FROM decks WHERE id = 'top'"), "<null>");
  EXPECT_TRUE(local_dirty_decks(conn(), "u1")->empty());
}

// The peer's own deletions of c2 and c3 come with the deck's; c1 went only
// with the deck here, so its deletion, dated just after the version that
// went, is pushed: the peer may hold that card in another deck.
TEST_F(ApplyRemoteTest, PulledDeckDeletionTakesItsCardsWithoutEchoingAndKeepsEarlierDeletions) {
  exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content, updated_at, last_pushed_at) VALUES
            ('c2', 'd1', 'Q', 'A', '2026-06-09 12:00:00', '2026-06-09 12:00:00'),
            ('c3', 'd1', 'Q', 'A', '2026-06-09 12:00:00', '2026-06-09 12:00:00');
          INSERT INTO decks (id, user_id, name, updated_at) VALUES ('d2', 'u1', 'Other', '2026-06-09 12:00:00');
          INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('pending', 'd2', 'Q', 'A');
          DELETE FROM cards WHERE id = 'pending';)");
  auto deleted = apply_remote_tombstones(conn(),
                                         {{"deck", "d1", "2026-06-10T00:00:00.000Z"},
                                          {"card", "c2", "2026-06-10T00:00:00.000Z"},
                                          {"card", "c3", "2026-06-10T00:00:00.000Z"}},
                                         applied_at());
  ASSERT_TRUE(deleted.has_value()) << deleted.error().display();
  EXPECT_EQ(*deleted, 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'd1'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sync_tombstones WHERE pushed = 0"), 2);
  EXPECT_EQ(pending("pending"), 1);
  EXPECT_EQ(text("SELECT deleted_at FROM sync_tombstones WHERE pushed = 0 AND entity_id = 'c1'"),
            "2026-06-09T12:00:00.001Z");
  EXPECT_EQ(text("SELECT deleted_at FROM sync_tombstones WHERE entity_id = 'd1'"), "2026-06-10T00:00:00.000Z");
}

// A note filed in a deck the peer deleted keeps living with its card that a
// pull moved elsewhere: the note moves to that card's deck before the deck
// goes, instead of taking the card down in its cascade.
TEST_F(ApplyRemoteTest, APulledDeckDeletionLeavesCardsElsewhereAndTheirNotes) {
  exec(R"(INSERT INTO decks (id, user_id, name, updated_at) VALUES ('d2', 'u1', 'Other', '2026-06-09 12:00:00');
          INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
          INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n1', 'nt', 'd1', '{}');
          UPDATE cards SET note_id = 'n1' WHERE id = 'c1';
          INSERT INTO cards (id, deck_id, note_id, front_content, back_content, updated_at, last_pushed_at)
            VALUES ('moved', 'd2', 'n1', 'Q', 'A', '2026-06-09 12:00:00', '2026-06-09 12:00:00');)");
  ASSERT_EQ(apply_remote_tombstones(conn(), {{"deck", "d1", "2026-06-10T00:00:00.000Z"}}, applied_at()).value(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'c1'"), 0);
  EXPECT_EQ(text("SELECT deck_id || '|' || note_id FROM cards WHERE id = 'moved'"), "d2|n1");
  EXPECT_EQ(text("SELECT deck_id FROM notes WHERE id = 'n1'"), "d2");
  EXPECT_EQ(pending("moved"), 0);

  // A deletion older than the deck here takes nothing and moves nothing.
  exec(R"(INSERT INTO decks (id, user_id, name, updated_at) VALUES ('d3', 'u1', 'New', '2026-06-11 12:00:00');
          INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n3', 'nt', 'd3', '{}');
          INSERT INTO cards (id, deck_id, note_id, front_content, back_content) VALUES ('c3', 'd2', 'n3', 'Q', 'A');)");
  ASSERT_EQ(apply_remote_tombstones(conn(), {{"deck", "d3", "2026-06-10T00:00:00.000Z"}}, applied_at()).value(), 0u);
  EXPECT_EQ(text("SELECT deck_id FROM notes WHERE id = 'n3'"), "d3");
}

// The deletion is filed under the deck's owner, so this run's push sends
// it (a deck's cascade alone files its cards under "local").
TEST_F(ApplyRemoteTest, AnUnpushedCardEditThatWentWithItsDeckIsDeletedOnThePeerToo) {
  exec("UPDATE cards SET front_content = 'edited here', updated_at = '2026-06-09T15:00:00.000Z' WHERE id = 'c1'");
  ASSERT_EQ(apply_remote_tombstones(conn(), {{"deck", "d1", "2026-06-10T00:00:00.000Z"}}, applied_at()).value(), 1u);
  auto pending = local_tombstones(conn(), "u1").value();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0], (SyncTombstone{"card", "c1", "2026-06-09T15:00:00.001Z"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM sync_tombstones WHERE user_id = 'local'"), 0);
}

TEST_F(ApplyRemoteTest, PulledDeletionsAgainstNewerRowsUnknownTypesAndOwnDeletions) {
  // Older than the row: nothing goes.
  EXPECT_EQ(apply_remote_tombstones(
                conn(), {{"card", "c1", "2026-06-09T11:00:00.000Z"}, {"note", "c1", "2027-01-01T00:00:00.000Z"}},
                applied_at())
                .value(),
            0u);
  EXPECT_EQ(front("c1"), "local front");

  // Deleted here too: settled when the pulled deletion is as late, kept
  // pending when this device's deletion is later.
  exec(
      R"(INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('early', 'd1', 'Q', 'A'), ('late', 'd1', 'Q', 'A');
          DELETE FROM cards WHERE id IN ('early', 'late');
          UPDATE sync_tombstones SET deleted_at = '2026-06-01T00:00:00.000Z' WHERE entity_id = 'early';
          UPDATE sync_tombstones SET deleted_at = '2026-07-01T00:00:00.000Z' WHERE entity_id = 'late';)");
  EXPECT_EQ(apply_remote_tombstones(
                conn(), {{"card", "early", "2026-06-05T00:00:00.000Z"}, {"card", "late", "2026-06-05T00:00:00.000Z"}},
                applied_at())
                .value(),
            0u);
  EXPECT_EQ(pending("early"), 0);
  EXPECT_EQ(pending("late"), 1);
}

TEST_F(ApplyRemoteTest, APulledDeletionKeepsOutAnOlderCopyArrivingLater) {
  ASSERT_EQ(apply_remote_tombstones(conn(), {{"card", "c1", "2026-06-10T00:00:00.000Z"}}, applied_at()).value(), 1u);
  EXPECT_EQ(pending("c1"), 0);
  EXPECT_EQ(apply_remote_cards(conn(), {card("c1", "2026-06-09T20:00:00.000Z")}, applied_at())->applied, 0u);
  EXPECT_EQ(apply_remote_cards(conn(), {card("c1", "2026-06-10T00:00:01.000Z")}, applied_at())->applied, 1u);
}

// A note lives in one deck and takes its cards along when that deck is
// deleted, so it moves only once none of its cards is left behind.
TEST_F(ApplyRemoteTest, APulledMoveTakesTheNoteAlongOnceAllItsCardsAreInTheNewDeck) {
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d2', 'u1', 'Other');
          INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
          INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n1', 'nt', 'd1', '[]');
          INSERT INTO cards (id, deck_id, note_id, front_content, back_content, updated_at)
            VALUES ('n1a', 'd1', 'n1', 'Q', 'A', '2026-06-09 12:00:00'),
                   ('n1b', 'd1', 'n1', 'Q', 'A', '2026-06-09 12:00:00');)");
  struct Step {
    const char* card;
    const char* stamp;
    const char* note_deck_after;
  } steps[] = {
      {"n1a", "2026-06-10T00:00:00.000Z", "d1"},  // n1b is still in d1
      {"n1b", "2026-06-10T00:00:00.000Z", "d2"},  // now all of the note's cards are in d2
  };
  for (const auto& step : steps) {
    ASSERT_EQ(apply_remote_cards(conn(), {card(step.card, step.stamp, "d2")}, applied_at())->applied, 1u);
    EXPECT_EQ(text("SELECT deck_id FROM notes WHERE id = 'n1'"), step.note_deck_after) << step.card;
  }
  exec("DELETE FROM decks WHERE id = 'd1'");
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE note_id = 'n1'"), 2);
}

// Pulling x under z closes the loop x -> z -> y -> x. The deck with the
// latest version leaves the loop for the top level, stamped just after that
// version and left to be pushed; at the same instant the greatest id does.
TEST_F(ApplyRemoteTest, APulledMoveThatClosesALoopIsBrokenByTheLatestVersion) {
  struct Case {
    const char* pulled_stamp;
    const char* top_level_after;
    const char* its_new_stamp;
  } cases[] = {
      {"2026-06-10T00:00:00.000Z", "x", "2026-06-10T00:00:00.001Z"},
      {kStamp, "z", "2026-06-09T12:00:00.001Z"},  // x wins its own tie on content: parent "z" > none
  };
  for (const auto& c : cases) {
    exec(std::string("DELETE FROM decks WHERE id IN ('x', 'y', 'z');"
                     "INSERT INTO decks (id, user_id, name, description, parent_id, updated_at, last_pushed_at) VALUES"
                     " ('x', 'u1', 'remote x', 'desc', NULL, '") +
         kStamp + "', '" + kStamp +
         "'),"
         " ('y', 'u1', 'remote y', 'desc', 'x', '" +
         kStamp + "', '" + kStamp +
         "'),"
         " ('z', 'u1', 'remote z', 'desc', 'y', '" +
         kStamp + "', '" + kStamp + "');");
    auto report = apply_remote_decks(conn(), {deck("x", "z", c.pulled_stamp)}, applied_at());
    ASSERT_TRUE(report.has_value()) << report.error().display();
    EXPECT_EQ(report->applied, 1u);
    EXPECT_EQ(text("SELECT group_concat(id) FROM decks WHERE id IN ('x', 'y', 'z') AND parent_id IS NULL"),
              c.top_level_after);
    auto dirty = local_dirty_decks(conn(), "u1").value();
    ASSERT_EQ(dirty.size(), 1u) << c.pulled_stamp;
    EXPECT_EQ(dirty[0].id, c.top_level_after);
    EXPECT_EQ(dirty[0].updated_at, c.its_new_stamp);
  }
}

}  // namespace
}  // namespace travik::sync
