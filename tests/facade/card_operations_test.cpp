/*
 * Exercises creating, reading, changing, deleting and paging single cards through the facade.
 * After a write the tests look at the rows by SQL, since the facade shows a missing value as an
 * empty text and so cannot tell NULL from "". Writes look up the card and then its deck, and fail
 * if either is absent. Listing by pages hands a cursor from one call to the next until a page
 * comes back without one.
 */
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <functional>
#include <stdexcept>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

// Matches a UTC time with milliseconds, such as 2026-01-01T00:00:00.000Z. The fixed width makes
// such texts sort in time order.
const char* const kCanonicalTime = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)";

// Fixture with decks only; each test adds the cards it needs. The sub-deck S shows whether an
// operation on P reaches below it, and T whether the owner matters.
class CardOperationsTest : public testing::FacadeTest {
 protected:
  // Deck P of the local user with its sub-deck S, and a deck of another user.
  void SetUp() override {
    FacadeTest::SetUp();
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('P', 'local', 'Parent');
            INSERT INTO decks (id, user_id, name, parent_id) VALUES ('S', 'local', 'Sub', 'P');
            INSERT INTO decks (id, user_id, name) VALUES ('T', 'someone-else', 'Theirs');)");
  }

  // Every column but the content and updated_at, NULLs kept visible.
  std::string unchanged_columns(const std::string& card_id) {
    // Without quote(), a single NULL would turn the whole concatenation into NULL, and two
    // different rows could compare as equal. A column added to cards has to be added here too, or
    // a change to it goes unnoticed.
    return text(
        "SELECT quote(deck_id) || quote(card_type) || quote(ease_factor) || quote(interval) || "
        "quote(repetitions) || quote(due_date) || quote(note_id) || quote(template_index) || "
        "quote(card_state) || quote(learning_step) || quote(due_timestamp) || quote(stability) || "
        "quote(difficulty) || quote(last_review) || quote(lapses) || quote(suspended) || quote(is_leech) || "
        "quote(flag) || quote(buried) || quote(bookmarked) || quote(created_at) || quote(card_css) "
        "FROM cards WHERE id = '" +
        card_id + "'");
  }

  // Gives the scheduling columns values that a new card would not have, such as ease 2.1 instead
  // of 2.5, so that an update that resets one is caught. The old updated_at makes a new time stamp
  // visible, and the review is there for the delete test.
  void add_scheduled_card() {
    exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content, card_type, ease_factor, interval,
                               repetitions, due_date, template_index, card_state, learning_step,
                               due_timestamp, stability, difficulty, last_review, lapses, suspended,
                               is_leech, flag, buried, bookmarked, created_at, updated_at)
              VALUES ('c1', 'P', 'old front', 'old back', 'cloze', 2.1, 7, 3, '2026-02-01', 1, 'review', 2,
                      '2026-02-01T08:00:00', 3.5, 6.25, '2026-01-25T08:00:00', 1, 1, 1, 2, 1, 1,
                      '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');
            INSERT INTO reviews (id, card_id, rating) VALUES ('r1', 'c1', 'good');)");
  }

  // A card whose deck row is missing, which the store's own rules never
  // leave behind.
  void add_orphan_card() {
    exec(R"(PRAGMA foreign_keys = OFF;
            INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('orphan', 'ghost', 'q', 'a');
            PRAGMA foreign_keys = ON;)");
  }

  // Keeps the order of the page, which the paging tests depend on.
  std::vector<std::string> page_ids(const FfiCardPage& page) {
    std::vector<std::string> ids;
    for (const auto& card : page.cards) ids.push_back(card.id);
    return ids;
  }
};

TEST_F(CardOperationsTest, CreateCardStoresTheStartingValuesAndReturnsTheCardAsBuilt) {
  // The empty type text stands for the default and is stored as "basic".
  auto card = db_->create_card("P", "<b>front</b>", "back", "");
  ASSERT_TRUE(card.has_value()) << card.error().display();
  // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(RE2::FullMatch(card->id, "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
  EXPECT_EQ(card->deck_id, "P");
  EXPECT_EQ(card->front_content, "<b>front</b>");
  EXPECT_EQ(card->card_type, FfiCardType::Basic);
  EXPECT_EQ(card->card_state, FfiCardState::New);
  EXPECT_EQ(card->ease_factor, 2.5);
  EXPECT_EQ(card->due_date, "");
  EXPECT_EQ(card->note_id, "");

  const std::string where = " FROM cards WHERE id = '" + card->id + "'";
  EXPECT_EQ(text("SELECT card_type" + where), "basic");
  EXPECT_EQ(text("SELECT card_state" + where), "new");
  // Absent values are stored as NULL, not as the column defaults.
  EXPECT_EQ(count("SELECT due_date IS NULL AND note_id IS NULL AND due_timestamp IS NULL AND "
                  "last_review IS NULL" +
                  where),
            1);
  std::string created = text("SELECT created_at" + where);
  EXPECT_TRUE(RE2::FullMatch(created, kCanonicalTime)) << created;
  // Both times must be the same text, so the clock may not be read separately for each column.
  EXPECT_EQ(text("SELECT updated_at" + where), created);

  // The card returned by create_card has to equal the one read back from the database, or callers
  // would see it change on reload.
  EXPECT_EQ(*db_->get_card(card->id), *card);
}

TEST_F(CardOperationsTest, CreateCardKeepsAnyOtherTypeTextAndMakesANewIdEachTime) {
  auto first = db_->create_card("P", "q", "a", "Cloze");
  auto second = db_->create_card("P", "q", "a", "Cloze");
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_NE(first->id, second->id);
  // The type is stored as typed, so an unknown one is kept in the database even though the facade
  // shows it as Basic.
  EXPECT_EQ(text("SELECT card_type FROM cards WHERE id = '" + first->id + "'"), "Cloze");
  EXPECT_EQ(first->card_type, FfiCardType::Basic);  // only the exact lower-case text is cloze
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE deck_id = 'P'"), 2);
}

TEST_F(CardOperationsTest, CreateCardInADeckThatDoesNotExistIsADatabaseErrorAndStoresNothing) {
  auto card = db_->create_card("ghost", "q", "a", "basic");
  ASSERT_FALSE(card.has_value());
  // The refusal comes from the foreign key, so the kind is Database and not the "not found" that
  // other operations give for a missing deck.
  EXPECT_EQ(card.error().kind(), FfiError::Kind::Database);
  EXPECT_EQ(card.error().message(), "FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 0);
}

TEST_F(CardOperationsTest, GetCardFindsAnyUsersCardAndReportsAMissingOne) {
  // Deck T belongs to another user. get_card takes no user id, so a caller who needs that limit
  // has to check the owner itself.
  exec("INSERT INTO cards (id, deck_id, front_content, back_content, flag) VALUES ('t1', 'T', 'q', 'a', 3)");
  auto theirs = db_->get_card("t1");
  ASSERT_TRUE(theirs.has_value());
  EXPECT_EQ(theirs->flag, 3);

  auto missing = db_->get_card("nope");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().display(), "Not found: Card with id 'nope'");
}

TEST_F(CardOperationsTest, UpdateCardChangesTheContentAndUpdatedAtAndKeepsEverythingElse) {
  add_scheduled_card();
  std::string before = unchanged_columns("c1");

  // An empty back is stored as empty; it does not mean "leave the old text".
  ASSERT_TRUE(db_->update_card("c1", "new front", "").has_value());
  EXPECT_EQ(text("SELECT front_content FROM cards WHERE id = 'c1'"), "new front");
  EXPECT_EQ(text("SELECT back_content FROM cards WHERE id = 'c1'"), "");
  EXPECT_EQ(unchanged_columns("c1"), before);
  std::string updated = text("SELECT updated_at FROM cards WHERE id = 'c1'");
  EXPECT_NE(updated, "2026-01-01T00:00:00.000Z");
  EXPECT_TRUE(RE2::FullMatch(updated, kCanonicalTime)) << updated;
  // The full-text index follows the new content.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH '\"new\"'"), 1);
}

TEST_F(CardOperationsTest, UpdateCardCssStoresTheTextExactlyAsGiven) {
  add_scheduled_card();
  ASSERT_TRUE(db_->update_card_css("c1", ".card { color: red; }").has_value());
  EXPECT_EQ(text("SELECT card_css FROM cards WHERE id = 'c1'"), ".card { color: red; }");
  ASSERT_TRUE(db_->update_card_css("c1", "").has_value());
  // quote() tells the empty text, shown as two quotes, from NULL: clearing the CSS stores "" and
  // does not remove the value.
  EXPECT_EQ(text("SELECT quote(card_css) FROM cards WHERE id = 'c1'"), "''");
  EXPECT_TRUE(RE2::FullMatch(text("SELECT updated_at FROM cards WHERE id = 'c1'"), kCanonicalTime));
}

TEST_F(CardOperationsTest, DeleteCardRemovesTheCardWithItsReviewsAndLeavesATombstone) {
  add_scheduled_card();
  ASSERT_TRUE(db_->delete_card("c1").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'c1'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews WHERE card_id = 'c1'"), 0);
  // The card row has no user of its own; the tombstone carries the owner of its deck, which has to
  // be found before the card is gone.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sync_tombstones WHERE entity_type = 'card' AND entity_id = 'c1' "
                  "AND user_id = 'local'"),
            1);

  auto again = db_->get_card("c1");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), FfiError::not_found("Card with id 'c1'"));
}

TEST_F(CardOperationsTest, WritesToAMissingCardOrToACardWithoutItsDeckAreNotFoundAndChangeNothing) {
  add_orphan_card();
  struct Case {
    const char* name;
    std::function<FfiResult<void>(TravikDatabase&, const std::string&)> run;
  };
  // The three writes share the same checks, so each is run against both a missing card and one
  // without its deck.
  const std::vector<Case> cases = {
      {"update_card", [](TravikDatabase& db, const std::string& id) { return db.update_card(id, "X", "Y"); }},
      {"update_card_css", [](TravikDatabase& db, const std::string& id) { return db.update_card_css(id, "x"); }},
      {"delete_card", [](TravikDatabase& db, const std::string& id) { return db.delete_card(id); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto missing = c.run(*db_, "nope");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), FfiError::not_found("Card with id 'nope'"));

    auto orphan = c.run(*db_, "orphan");
    ASSERT_FALSE(orphan.has_value());
    // The card exists here, so the error names the deck that could not be found.
    EXPECT_EQ(orphan.error(), FfiError::not_found("Deck with id 'ghost'"));
    // The front is still "q" and the CSS still NULL, which makes "qNULL". After delete_card this
    // also shows that the row is still there.
    EXPECT_EQ(text("SELECT front_content || quote(card_css) FROM cards WHERE id = 'orphan'"), "qNULL");
  }
}

TEST_F(CardOperationsTest, DeckListingAndCountCoverTheDecksOwnCardsOnly) {
  exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
            ('p1', 'P', 'q', 'a'), ('p2', 'P', 'q', 'a'), ('s1', 'S', 'q', 'a');)");
  auto cards = db_->get_deck_cards("P");
  ASSERT_TRUE(cards.has_value());
  std::vector<std::string> ids;
  for (const auto& card : *cards) ids.push_back(card.id);
  // The listing is not tested for an order, so the ids are sorted before comparing.
  std::ranges::sort(ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(db_->get_deck_card_count("P"), 2u);
  EXPECT_EQ(db_->get_deck_card_count("S"), 1u);
  // An unknown deck counts 0 cards and lists none; neither call reports it as missing.
  EXPECT_EQ(db_->get_deck_card_count("ghost"), 0u);
  EXPECT_TRUE(db_->get_deck_cards("ghost")->empty());
}

TEST_F(CardOperationsTest, PagesFollowCreationTimeThenIdAndAFullLastPageEndsWithAnEmptyOne) {
  // A card without a creation time sorts first; equal times go by id.
  exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content, created_at) VALUES
            ('b', 'P', 'q', 'a', '2026-01-02T00:00:00.000Z'),
            ('a', 'P', 'q', 'a', '2026-01-02T00:00:00.000Z'),
            ('z', 'P', 'q', 'a', NULL),
            ('c', 'P', 'q', 'a', '2026-01-01T00:00:00.000Z'),
            ('s', 'S', 'q', 'a', '2026-01-01T00:00:00.000Z');)");
  // Gets the current time and so sorts last, as long as the clock is past the dates above.
  auto made = db_->create_card("P", "newest", "a", "basic");
  ASSERT_TRUE(made.has_value());

  auto first = db_->get_deck_cards_page("P", std::nullopt, 2);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(page_ids(*first), (std::vector<std::string>{"z", "c"}));
  // The cursor is the creation time and id of the page's last card, joined by "|". The id is
  // needed because a and b share one time.
  EXPECT_EQ(first->next_cursor, "2026-01-01T00:00:00.000Z|c");

  auto second = db_->get_deck_cards_page("P", first->next_cursor, 2);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(page_ids(*second), (std::vector<std::string>{"a", "b"}));
  // The page is full, so a cursor is given; the next page holds one card out of a possible two and
  // ends the listing.
  ASSERT_TRUE(second->next_cursor.has_value());

  auto third = db_->get_deck_cards_page("P", second->next_cursor, 2);
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(page_ids(*third), (std::vector<std::string>{made->id}));
  EXPECT_EQ(third->next_cursor, std::nullopt);

  // The cursor of a card without a creation time starts with the separator.
  auto after_null = db_->get_deck_cards_page("P", std::string("|z"), 1);
  EXPECT_EQ(page_ids(*after_null), (std::vector<std::string>{"c"}));

  // Exactly `limit` cards: a cursor, and behind it an empty page without one.
  auto whole = db_->get_deck_cards_page("P", std::nullopt, 5);
  // P holds z, c, a, b and the new card. The one in S does not count, so a limit of 5 is met
  // exactly.
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->cards.size(), 5u);
  ASSERT_TRUE(whole->next_cursor.has_value());
  EXPECT_TRUE(RE2::FullMatch(*whole->next_cursor, std::string(kCanonicalTime) + R"(\|)" + made->id))
      << *whole->next_cursor;
  auto behind = db_->get_deck_cards_page("P", whole->next_cursor, 5);
  ASSERT_TRUE(behind.has_value());
  EXPECT_EQ(*behind, FfiCardPage{});
}

TEST_F(CardOperationsTest, PageLimitZeroIsEmptyAndACursorWithoutSeparatorStartsOver) {
  exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content, created_at) VALUES
            ('a', 'P', 'q', 'a', '2026-01-01T00:00:00.000Z'), ('b', 'P', 'q', 'a', '2026-01-02T00:00:00.000Z');)");
  auto none = db_->get_deck_cards_page("P", std::nullopt, 0);
  ASSERT_TRUE(none.has_value());
  // A limit of zero gives neither cards nor a cursor, so a loop that follows cursors ends at once.
  EXPECT_EQ(*none, FfiCardPage{});

  // The text has a time but no "|", so it marks no position and the first card is returned again
  // instead of an error.
  auto restart = db_->get_deck_cards_page("P", std::string("2026-01-01T00:00:00.000Z"), 1);
  ASSERT_TRUE(restart.has_value());
  EXPECT_EQ(page_ids(*restart), (std::vector<std::string>{"a"}));
}

TEST_F(CardOperationsTest, EmptyIdsAreRefusedBeforeTheLockEvenWhenItIsPoisoned) {
  // Poisons the lock, so an empty id that was checked only after taking it would give the lock
  // error instead of the expected one.
  EXPECT_THROW(db_->with_store([](store::Connection) { throw std::runtime_error("boom"); }), std::runtime_error);
  const FfiError no_card = FfiError::invalid_input("card_id cannot be empty");
  const FfiError no_deck = FfiError::invalid_input("deck_id cannot be empty");
  EXPECT_EQ(db_->create_card("", "q", "a", "").error(), no_deck);
  EXPECT_EQ(db_->get_card("").error(), no_card);
  EXPECT_EQ(db_->update_card("", "q", "a").error(), no_card);
  EXPECT_EQ(db_->update_card_css("", "x").error(), no_card);
  EXPECT_EQ(db_->delete_card("").error(), no_card);
  EXPECT_EQ(db_->get_deck_cards("").error(), no_deck);
  EXPECT_EQ(db_->get_deck_card_count("").error(), no_deck);
  EXPECT_EQ(db_->get_deck_cards_page("", std::nullopt, 10).error(), no_deck);

  // A proper id passes the check and runs into the lock, which proves that it really was poisoned
  // during the calls above.
  auto locked = db_->get_card("c1");
  ASSERT_FALSE(locked.has_value());
  EXPECT_EQ(locked.error().display(), "Database error: Lock error: poisoned lock: another task failed inside");
}

}  // namespace
}  // namespace travik::facade
