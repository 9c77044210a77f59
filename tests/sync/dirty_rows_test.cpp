/*
 * Exercises the round trip of a push on the sending side: rows not yet sent are listed, and the
 * same listing is later handed back to mark them as sent. The listing carries the stamp each row
 * had, so a row that changed in between no longer matches and waits for the next push. The counts
 * returned by the marking calls show how many rows were really settled.
 */
#include <gtest/gtest.h>

#include "core/sync/dirty_rows.h"
#include "core/sync/mark_pushed.h"
#include "tests/sync/sync_fixture.h"

namespace travik::sync {
namespace {

class DirtyRowsTest : public testing::SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // d1 and c1 belong to u1, other and c2 to u2. The second pair would show up in the counts if a
    // listing for u1 ignored the owner.
    exec(
        R"(INSERT INTO decks (id, user_id, name, description, updated_at) VALUES ('d1', 'u1', 'Deck', NULL, '2026-06-09T12:00:00.000Z');
            INSERT INTO decks (id, user_id, name, updated_at) VALUES ('other', 'u2', 'Theirs', '2026-06-09T12:00:00.000Z');
            INSERT INTO cards (id, deck_id, front_content, back_content, due_date, updated_at)
              VALUES ('c1', 'd1', 'Q', 'A', NULL, '2026-06-09T12:00:00.000Z'),
                     ('c2', 'other', 'Q', 'A', '2026-06-10', '2026-06-09T12:00:00.000Z');)");
  }

  std::vector<std::string> dirty_deck_ids() {
    auto decks = local_dirty_decks(conn(), "u1");
    EXPECT_TRUE(decks.has_value());
    std::vector<std::string> ids;
    for (const auto& deck : decks.value_or(std::vector<SyncDeck>{})) ids.push_back(deck.id);
    return ids;
  }

  size_t dirty_card_count() { return local_dirty_cards(conn(), "u1").value().size(); }
};

TEST_F(DirtyRowsTest, NewDeckIsDirtyUntilMarkedAndAgainAfterAnEdit) {
  auto decks = local_dirty_decks(conn(), "u1");
  ASSERT_TRUE(decks.has_value());
  ASSERT_EQ(decks->size(), 1u);
  // A null description is listed as an empty string, while a missing parent stays absent.
  EXPECT_EQ((*decks)[0], (SyncDeck{"d1", "u1", "Deck", "", std::nullopt, "2026-06-09T12:00:00.000Z"}));

  EXPECT_EQ(mark_decks_pushed(conn(), *decks).value(), 1u);
  EXPECT_TRUE(dirty_deck_ids().empty());

  exec("UPDATE decks SET name = 'Renamed' WHERE id = 'd1'");
  EXPECT_EQ(dirty_deck_ids(), std::vector<std::string>{"d1"});
}

TEST_F(DirtyRowsTest, OnlyTheUsersDecksCardsAreListedWithTheirScheduleFields) {
  auto cards = local_dirty_cards(conn(), "u1");
  ASSERT_TRUE(cards.has_value());
  ASSERT_EQ(cards->size(), 1u);
  EXPECT_EQ((*cards)[0].id, "c1");
  EXPECT_EQ((*cards)[0].card_state, "new");
  EXPECT_FALSE((*cards)[0].due_date.has_value());
}

TEST_F(DirtyRowsTest, FlagOnlyUpdatesStayCleanWhileSchedulingColumnsDirty) {
  ASSERT_EQ(mark_cards_pushed(conn(), local_dirty_cards(conn(), "u1").value()).value(), 1u);
  // Neither update in this test sets updated_at, so the column that changed decides whether the
  // card becomes dirty.
  exec("UPDATE cards SET flag = 3, bookmarked = 1, is_leech = 1 WHERE id = 'c1'");
  EXPECT_EQ(dirty_card_count(), 0u);
  exec("UPDATE cards SET suspended = 1 WHERE id = 'c1'");
  EXPECT_EQ(dirty_card_count(), 1u);
}

TEST_F(DirtyRowsTest, NullStampIsListedAsNowAndAdoptsTheSentStampWhenMarked) {
  // Here the stamp is null and the push date is not, so a comparison that yields null would miss
  // the row.
  exec("UPDATE decks SET updated_at = NULL, last_pushed_at = '2026-01-01T00:00:00.000Z' WHERE id = 'd1'");
  auto decks = local_dirty_decks(conn(), "u1").value();
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_EQ(decks[0].updated_at.size(), 24u);  // canonical form with milliseconds and Z
  EXPECT_EQ(mark_decks_pushed(conn(), decks).value(), 1u);
  EXPECT_TRUE(dirty_deck_ids().empty());
  // The row must take the stamp that was sent; a fresh one would differ from the pushed version
  // and make the deck dirty again.
  EXPECT_EQ(text("SELECT updated_at FROM decks WHERE id = 'd1'"), decks[0].updated_at);
}

TEST_F(DirtyRowsTest, AnEditMadeWhileThePushRanStaysDirty) {
  auto listed = local_dirty_cards(conn(), "u1").value();
  // The stamp moves from 12:00:00 to 12:00:05, so the listed version no longer matches and marking
  // settles 0 rows.
  exec("UPDATE cards SET front_content = 'edited meanwhile', updated_at = '2026-06-09T12:00:05.000Z' WHERE id = 'c1'");
  EXPECT_EQ(mark_cards_pushed(conn(), listed).value(), 0u);
  EXPECT_EQ(dirty_card_count(), 1u);
}

TEST_F(DirtyRowsTest, MarkingNothingOrUnknownRowsChangesNothing) {
  EXPECT_EQ(mark_cards_pushed(conn(), {}).value(), 0u);
  SyncCard unknown;
  unknown.id = "nope";
  unknown.updated_at = "2026-06-09T12:00:00.000Z";
  EXPECT_EQ(mark_cards_pushed(conn(), {unknown}).value(), 0u);
  EXPECT_EQ(mark_tombstones_pushed(conn(), "u1", {}).value(), 0u);
}

TEST_F(DirtyRowsTest, DeckDeletionRecordsTheDeckUnderItsUserAndItsCardsUnderLocal) {
  // c2 is deleted while its deck still exists, and its record is filed under that deck's owner,
  // u2.
  exec("DELETE FROM cards WHERE id = 'c2'");
  exec("DELETE FROM decks WHERE id = 'd1'");
  auto mine = local_tombstones(conn(), "u1").value();
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].entity_type, "deck");
  EXPECT_EQ(local_tombstones(conn(), "u2").value().at(0).entity_id, "c2");
  // c1 went along with its deck, so a listing for u1 shows only the deck until the local records
  // are linked to the user.
  auto local = local_tombstones(conn(), "local").value();
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].entity_id, "c1");
}

TEST_F(DirtyRowsTest, ATombstoneArmedAgainAfterItWasListedStaysPending) {
  exec("DELETE FROM cards WHERE id = 'c1'");
  auto listed = local_tombstones(conn(), "u1").value();
  // A later date on the same record has the effect of a second deletion after the listing.
  exec(R"(UPDATE sync_tombstones SET deleted_at = '2030-01-01T00:00:00.000Z' WHERE entity_id = 'c1')");
  EXPECT_EQ(mark_tombstones_pushed(conn(), "u1", listed).value(), 0u);
  EXPECT_EQ(local_tombstones(conn(), "u1").value().size(), 1u);
  // The fresh listing carries the 2030 date, so this time the record matches and is settled.
  EXPECT_EQ(mark_tombstones_pushed(conn(), "u1", local_tombstones(conn(), "u1").value()).value(), 1u);
  EXPECT_TRUE(local_tombstones(conn(), "u1").value().empty());
}

}  // namespace
}  // namespace travik::sync
