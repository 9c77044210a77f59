/*
 * Runs the bulk card operations on a real SQLite store and compares both the returned count and
 * the rows left behind. The fixture seeds decks, notes, cards and a tag; a test calls the service
 * over the fixture's connection, unwraps the count with ok() and then reads the tables with plain
 * SQL. The counts differ in meaning: a deletion counts rows gone, setting a column counts matches,
 * and tagging counts links added or removed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/services/card_bulk_service.h"
#include "tests/store/repos/card_test_support.h"

namespace travik::store {
namespace {

using travik::testing::CardStoreTest;
using travik::testing::sample_card;
using Ids = std::vector<std::string>;

// Has to equal the updated_at that sample_card gives a card, since the add-tag test reads c1's
// stamp back without having written it.
constexpr const char* kOldStamp = "2026-08-01T10:00:00.000Z";
// The time the calls are given, far from the wall clock.
constexpr std::string_view kNow = "2031-02-03T04:05:06.789Z";

// Deck d1 holds cards c1..c4: c1 and c2 share note n1, c3 has note n3, c4
// has no note. Tag t1 exists; n3 already carries it.
class CardBulkTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("d1");
    add_deck("d2");
    add_note("n1", "d1");
    add_note("n3", "d1");
    add_tag("t1");
    tag_note("n3", "t1");
    for (auto [id, note] : {std::pair{"c1", "n1"}, {"c2", "n1"}, {"c3", "n3"}, {"c4", ""}}) {
      Card card = sample_card(id, "d1");
      // Tests the first character, so the empty string of c4 leaves note_id as sample_card set it.
      if (*note) card.note_id = note;
      add_card(card);
    }
  }

  CardBulkService bulk() const { return CardBulkService(conn()); }

  // A failure is recorded without stopping the test, and the largest uint64_t is returned so that
  // it cannot pass for a real count. The error text is read only when the expectation fails.
  uint64_t ok(const Result<uint64_t>& result) const {
    EXPECT_TRUE(result.has_value()) << result.error().display();
    return result.value_or(~0ull);
  }

  int64_t links(const std::string& tag = "t1") const {
    return number_at("SELECT COUNT(*) FROM note_tags WHERE tag_id = '" + tag + "'");
  }

  // Every column a bulk edit may touch, of every row it may touch.
  std::string snapshot() const {
    // The inner ORDER BY clauses make two snapshots comparable as strings. NULL would swallow
    // whatever it is joined to with ||, so a null updated_at becomes '-' and a table without links
    // becomes an empty string.
    return text_at(
               "SELECT (SELECT group_concat(id || ':' || deck_id || ':' || suspended || ':' || flag || ':' ||"
               "        COALESCE(updated_at, '-'), ' ') FROM (SELECT * FROM cards ORDER BY id))"
               " || ' | ' || (SELECT group_concat(id || ':' || deck_id, ' ') FROM (SELECT * FROM notes ORDER BY id))"
               " || ' | ' || (SELECT COALESCE(group_concat(note_id || ':' || tag_id, ' '), '')"
               "              FROM (SELECT * FROM note_tags ORDER BY note_id, tag_id))")
        .value_or("");
  }

  std::optional<std::string> stamp_of(const std::string& table, const std::string& id) const {
    return text_at("SELECT updated_at FROM " + table + " WHERE id = '" + id + "'");
  }
};

TEST_F(CardBulkTest, EmptyListReturnsZeroWithoutOpeningATransaction) {
  exec("BEGIN");  // a nested BEGIN would fail
  EXPECT_EQ(ok(bulk().bulk_delete({})), 0u);
  EXPECT_EQ(ok(bulk().bulk_add_tag({}, "t1")), 0u);
  EXPECT_EQ(ok(bulk().bulk_remove_tag({}, "t1")), 0u);
  EXPECT_EQ(ok(bulk().bulk_suspend({}, kNow)), 0u);
  EXPECT_EQ(ok(bulk().bulk_unsuspend({}, kNow)), 0u);
  EXPECT_EQ(ok(bulk().bulk_flag({}, 2, kNow)), 0u);
  EXPECT_EQ(ok(bulk().bulk_move({}, "d2", kNow)), 0u);
  exec("ROLLBACK");
}

TEST_F(CardBulkTest, DeleteRemovesExistingCardsAndCountsThemOnce) {
  exec("INSERT INTO reviews (id, card_id, rating) VALUES ('r1', 'c1', 'good')");

  // Four ids give two deletions, c1 and c3: the unknown id matches nothing and the repeated c1
  // adds nothing.
  EXPECT_EQ(ok(bulk().bulk_delete({"c1", "missing", "c3", "c1"})), 2u);

  EXPECT_EQ(text_at("SELECT group_concat(id, ',') FROM (SELECT id FROM cards ORDER BY id)"), "c2,c4");
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM reviews"), 0);
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM sync_tombstones WHERE entity_type = 'card'"), 2);
}

TEST_F(CardBulkTest, SettingAColumnCountsEveryMatchedCardAndStampsIt) {
  // c2 starts out suspended with an old stamp, so suspending it changes no value yet must still
  // count and renew the stamp.
  exec("UPDATE cards SET suspended = 1, updated_at = '" + std::string(kOldStamp) + "' WHERE id = 'c2'");

  // Here a repeated id does count, unlike in a deletion: c1, c2 and c1 again make 3, while two
  // rows end up suspended.
  EXPECT_EQ(ok(bulk().bulk_suspend({"c1", "c2", "missing", "c1"}, kNow)), 3u);
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards WHERE suspended = 1"), 2);
  EXPECT_EQ(stamp_of("cards", "c2"), kNow);

  EXPECT_EQ(ok(bulk().bulk_unsuspend({"c2"}, kNow)), 1u);
  EXPECT_EQ(number_at("SELECT suspended FROM cards WHERE id = 'c2'"), 0);

  EXPECT_EQ(ok(bulk().bulk_flag({"c3", "c4"}, 4, kNow)), 2u);
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards WHERE flag = 4"), 2);
  EXPECT_EQ(stamp_of("cards", "c4"), kNow);
  EXPECT_EQ(ok(bulk().bulk_flag({"c3"}, 0, kNow)), 1u);
  EXPECT_EQ(number_at("SELECT flag FROM cards WHERE id = 'c3'"), 0);
}

TEST_F(CardBulkTest, AddTagLinksEachNoteOnceAndSkipsCardsWithoutNotes) {
  EXPECT_EQ(ok(bulk().bulk_add_tag({"c1", "c2", "c3", "c4", "missing"}, "t1")), 1u);  // n1 is new; n3 had it
  EXPECT_EQ(links(), 2);
  EXPECT_EQ(ok(bulk().bulk_add_tag({"c1", "c2"}, "t1")), 0u);
  EXPECT_EQ(text_at("SELECT updated_at FROM cards WHERE id = 'c1'"), kOldStamp);
}

TEST_F(CardBulkTest, AddTagCoversLongListsAcrossStatementChunks) {
  exec(
      "WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < 2000)"
      " INSERT INTO notes (id, note_type_id, deck_id, field_values) SELECT 'bn' || i, 'nt', 'd2', '{}' FROM seq");
  // substr drops the leading bn, so note bn17 gets card b17, the form in which the ids are built
  // below. The notes have to exist first, as this statement selects from them.
  exec(
      "INSERT INTO cards (id, deck_id, note_id, front_content, back_content)"
      " SELECT 'b' || substr(id, 3), 'd2', id, 'f', 'b' FROM notes WHERE id LIKE 'bn%'");
  add_tag("t2");
  Ids ids;
  for (int i = 1; i <= 2000; ++i) ids.push_back("b" + std::to_string(i));

  EXPECT_EQ(ok(bulk().bulk_add_tag(ids, "t2")), 2000u);
  EXPECT_EQ(links("t2"), 2000);
}

TEST_F(CardBulkTest, RemoveTagCountsLinksNotCards) {
  tag_note("n1", "t1");

  // c1 and c2 lead to the same note, hence one link removed for two cards; c4 has no note to
  // unlink.
  EXPECT_EQ(ok(bulk().bulk_remove_tag({"c1", "c2", "c4", "missing"}, "t1")), 1u);
  EXPECT_EQ(links(), 1);  // n3 keeps its link
  EXPECT_EQ(ok(bulk().bulk_remove_tag({"c1", "c2"}, "t1")), 0u);
}

TEST_F(CardBulkTest, MoveTakesTheNotesAlongSoTheOldDeckCanBeDeleted) {
  EXPECT_EQ(ok(bulk().bulk_move({"c1", "c2", "c4", "missing"}, "d2", kNow)), 3u);

  EXPECT_EQ(text_at("SELECT group_concat(id, ',') FROM (SELECT id FROM cards WHERE deck_id = 'd2' ORDER BY id)"),
            "c1,c2,c4");
  EXPECT_EQ(text_at("SELECT deck_id FROM notes WHERE id = 'n1'"), "d2");
  EXPECT_EQ(text_at("SELECT deck_id FROM notes WHERE id = 'n3'"), "d1");
  // The moved rows carry the time the call was given, the note with its cards.
  for (const char* card : {"c1", "c2", "c4"}) EXPECT_EQ(stamp_of("cards", card), kNow) << card;
  EXPECT_EQ(stamp_of("notes", "n1"), kNow);
  EXPECT_NE(stamp_of("notes", "n3"), kNow);

  // c3 and n3 are still in d1 and go with it. c1 and c2 survive because their note has already
  // left the deck.
  exec("DELETE FROM decks WHERE id = 'd1'");
  EXPECT_EQ(text_at("SELECT group_concat(id, ',') FROM (SELECT id FROM cards ORDER BY id)"), "c1,c2,c4");
}

// n1's cards c1 and c2 are a pair made from one note. Moving c1 alone must
// leave n1 with c2: moved along, deleting d2 would take c2 with the note.
TEST_F(CardBulkTest, ANoteMovesOnlyWithTheLastOfItsCards) {
  EXPECT_EQ(ok(bulk().bulk_move({"c1"}, "d2", kNow)), 1u);
  EXPECT_EQ(text_at("SELECT deck_id FROM notes WHERE id = 'n1'"), "d1");

  exec("DELETE FROM decks WHERE id = 'd2'");
  EXPECT_EQ(text_at("SELECT group_concat(id, ',') FROM (SELECT id FROM cards ORDER BY id)"), "c2,c3,c4");

  add_deck("d3");
  // c1 went with d2, which makes c2 the last card of n1, so this time the note follows.
  EXPECT_EQ(ok(bulk().bulk_move({"c2"}, "d3", kNow)), 1u);
  EXPECT_EQ(text_at("SELECT deck_id FROM notes WHERE id = 'n1'"), "d3");
}

TEST_F(CardBulkTest, UnknownTagOrTargetDeckChangesNothing) {
  std::string before = snapshot();

  // c4 has no note and so no link to insert; it is the link for n1 that breaks the foreign key.
  auto tagged = bulk().bulk_add_tag({"c4", "c1"}, "no-such-tag");
  ASSERT_FALSE(tagged.has_value());
  EXPECT_EQ(tagged.error(), TravikError::database("FOREIGN KEY constraint failed"));

  auto moved = bulk().bulk_move({"missing", "c1", "c2"}, "no-such-deck", kNow);
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error(), TravikError::database("FOREIGN KEY constraint failed"));

  EXPECT_EQ(snapshot(), before);
}

// A change refused on the third card of the list undoes the first two, and
// the connection is left outside any transaction.
TEST_F(CardBulkTest, AFailureLateInTheListRollsBackTheWholeCall) {
  tag_note("n1", "t1");
  // Temporary triggers belong to this connection. RAISE(ABORT) undoes just the statement that met
  // it and leaves an open transaction open, so work done by earlier statements is undone only if
  // the service rolls back.
  exec(
      "CREATE TEMP TRIGGER refuse_card_update BEFORE UPDATE ON cards WHEN OLD.id = 'c3'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
      "CREATE TEMP TRIGGER refuse_card_delete BEFORE DELETE ON cards WHEN OLD.id = 'c3'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END;"
      "CREATE TEMP TRIGGER refuse_unlink BEFORE DELETE ON note_tags WHEN OLD.note_id = 'n3'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  std::string before = snapshot();
  const Ids ids = {"c1", "c2", "c3", "c4"};
  // The calls are held back as lambdas, because each must start from the state the previous
  // rollback restored.
  const std::function<Result<uint64_t>()> calls[] = {
      [&] { return bulk().bulk_delete(ids); },           [&] { return bulk().bulk_suspend(ids, kNow); },
      [&] { return bulk().bulk_unsuspend(ids, kNow); },  [&] { return bulk().bulk_flag(ids, 3, kNow); },
      [&] { return bulk().bulk_move(ids, "d2", kNow); }, [&] { return bulk().bulk_remove_tag(ids, "t1"); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    auto result = calls[i]();
    ASSERT_FALSE(result.has_value()) << "call " << i;
    EXPECT_EQ(result.error(), TravikError::database("refused")) << "call " << i;
    EXPECT_EQ(snapshot(), before) << "call " << i;
  }

  // c1 has no trigger against it; this write would fail on its BEGIN if an earlier call had left a
  // transaction open.
  EXPECT_EQ(ok(bulk().bulk_flag({"c1"}, 1, kNow)), 1u);
}

}  // namespace
}  // namespace travik::store
