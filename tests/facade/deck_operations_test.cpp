/*
 * Exercises creating, renaming, moving, deleting and setting goals on decks through the facade,
 * then reads the tables with plain SQL to see what was stored. Most tests start from the same
 * small tree of decks, so a change can be followed down to grandchildren while an unrelated deck
 * shows what must stay. Failures are compared as whole error values, and refused calls are
 * followed by a look at the rows they must not have touched. Timestamps are set back to a fixed
 * past time before a call whose effect on them matters.
 */
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <functional>
#include <stdexcept>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

class DeckOperationsTest : public testing::FacadeTest {
 protected:
  // The tree A -> B -> C of the local user, each with a card, a note and a
  // review, and an unrelated deck D.
  void add_tree() {
    // The note and the review hang from C, two levels below A, so a delete that stopped at direct
    // children would leave them behind. A alone gets a description and a share code, the values
    // later tests expect to survive a move or a refused rename.
    exec(R"(INSERT INTO decks (id, user_id, name, description, share_code, created_at, updated_at)
              VALUES ('A', 'local', 'Languages', 'All of them', 'SHARE-A', '2026-01-01T00:00:00.000Z',
                      '2026-01-01T00:00:00.000Z');
            INSERT INTO decks (id, user_id, name, parent_id) VALUES ('B', 'local', 'Spanish', 'A');
            INSERT INTO decks (id, user_id, name, parent_id) VALUES ('C', 'local', 'Verbs', 'B');
            INSERT INTO decks (id, user_id, name) VALUES ('D', 'local', 'Chemistry');
            INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
            INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('nC', 'nt', 'C', '{}');
            INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('cA', 'A', 'q', 'a');
            INSERT INTO cards (id, deck_id, front_content, back_content, note_id)
              VALUES ('cC', 'C', 'q', 'a', 'nC');
            INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('cD', 'D', 'q', 'a');
            INSERT INTO reviews (id, card_id, rating) VALUES ('rC', 'cC', 'good');)");
  }

  // The id is pasted into the SQL as it is, so it must not contain a quote. A top-level deck reads
  // as "<null>".
  std::string parent_of(const std::string& deck_id) {
    return text("SELECT parent_id FROM decks WHERE id = '" + deck_id + "'");
  }

  // Makes every later use of the database mutex fail.
  void poison_database_lock() {
    // The exception leaves the callback while the store is held, which marks the lock as poisoned;
    // it must also reach the caller unchanged. Tests call this last, since operations that need
    // the lock fail from then on.
    EXPECT_THROW(db_->with_store([](store::Connection) { throw std::runtime_error("boom"); }), std::runtime_error);
  }
};

TEST_F(DeckOperationsTest, CreateDeckStoresATopLevelDeckAndReturnsItWithZeroFigures) {
  auto deck = db_->create_deck("local", "", "");
  ASSERT_TRUE(deck.has_value()) << deck.error().display();
  // The form of a random (version 4) UUID in lower case: the third group starts with 4, the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(RE2::FullMatch(deck->id, "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))
      << deck->id;
  // Everything but the id keeps its default, so one comparison covers the empty name, the empty
  // description and all the figures at once.
  FfiDeck expected;
  expected.id = deck->id;
  EXPECT_EQ(*deck, expected);

  const std::string where = " FROM decks WHERE id = '" + deck->id + "'";
  EXPECT_EQ(text("SELECT name" + where), "");
  // An empty description is stored as NULL, while the empty name above stays an empty string.
  EXPECT_EQ(text("SELECT description" + where), "<null>");
  EXPECT_EQ(text("SELECT parent_id" + where), "<null>");
  EXPECT_EQ(text("SELECT share_code" + where), "<null>");
  EXPECT_EQ(count("SELECT target_date IS NULL AND target_retention IS NULL" + where), 1);
  // Both columns must hold the same instant, to the millisecond; two separate clock readings could
  // differ.
  EXPECT_EQ(text("SELECT created_at" + where), text("SELECT updated_at" + where));
  EXPECT_TRUE(RE2::FullMatch(text("SELECT created_at" + where), R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"));

  auto described = db_->create_deck("local", "Spanish", "Words");
  ASSERT_TRUE(described.has_value());
  EXPECT_EQ(described->description, "Words");
  EXPECT_EQ(text("SELECT description FROM decks WHERE id = '" + described->id + "'"), "Words");

  // Names need not be unique; the dashboard lists the new decks as created.
  ASSERT_TRUE(db_->create_deck("local", "Spanish", "").has_value());
  auto dashboard = db_->get_dashboard_critical("local");
  ASSERT_TRUE(dashboard.has_value());
  ASSERT_EQ(dashboard->decks.size(), 3u);
  // The deck is looked up by id, as the order of the list is not part of this check. Its entry
  // must equal what create_deck returned.
  for (const auto& listed : dashboard->decks) {
    if (listed.id == deck->id) {
      EXPECT_EQ(listed, *deck);
    }
  }
}

TEST_F(DeckOperationsTest, UpdateDeckReplacesNameAndDescriptionAndKeepsTheRest) {
  add_tree();
  // A gets a parent first, so that an update which dropped parent_id would show.
  ASSERT_TRUE(db_->set_deck_parent("A", std::string("D")).has_value());
  // The move above has just stamped updated_at. Setting it back makes the later comparison hold
  // even if both calls fall in the same millisecond.
  exec("UPDATE decks SET updated_at = '2026-01-01T00:00:00.000Z' WHERE id = 'A'");

  auto updated = db_->update_deck("A", "Idiomas", "");
  ASSERT_TRUE(updated.has_value()) << updated.error().display();
  EXPECT_EQ(text("SELECT name FROM decks WHERE id = 'A'"), "Idiomas");
  EXPECT_EQ(text("SELECT description FROM decks WHERE id = 'A'"), "<null>");
  EXPECT_EQ(text("SELECT share_code FROM decks WHERE id = 'A'"), "SHARE-A");
  EXPECT_EQ(parent_of("A"), "D");
  EXPECT_EQ(text("SELECT user_id FROM decks WHERE id = 'A'"), "local");
  EXPECT_EQ(text("SELECT created_at FROM decks WHERE id = 'A'"), "2026-01-01T00:00:00.000Z");
  // These timestamps have a fixed width, so comparing them as text orders them by time.
  EXPECT_GT(text("SELECT updated_at FROM decks WHERE id = 'A'"), "2026-01-01T00:00:00.000Z");

  // Giving a deck the name it already has is accepted, and a description can return after it was
  // cleared.
  ASSERT_TRUE(db_->update_deck("A", "Idiomas", "Again described").has_value());
  EXPECT_EQ(text("SELECT description FROM decks WHERE id = 'A'"), "Again described");
}

// A name is kept to 256 characters (here two-byte ones), the length names
// from outside are cut to; a longer one is refused and nothing is written.
TEST_F(DeckOperationsTest, DeckNamesLongerThanTheNameLimitAreRefused) {
  add_tree();
  std::string longest;
  // 256 characters of two bytes make 512 bytes, so a limit counted in bytes would refuse this
  // name. One more letter gives 257 characters, the shortest refused length.
  for (int i = 0; i < 256; ++i) longest += "\xC3\xA9";
  const std::string too_long = longest + "x";
  const FfiError refusal = FfiError::invalid_input("deck name cannot be longer than 256 characters");

  auto created = db_->create_deck("local", too_long, "");
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error(), refusal);
  auto renamed = db_->update_deck("A", too_long, "");
  ASSERT_FALSE(renamed.has_value());
  EXPECT_EQ(renamed.error(), refusal);
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 4);
  // The refused update also passed an empty description. Had that been written, the description
  // would be NULL and so would the whole concatenation.
  EXPECT_EQ(text("SELECT name || ' ' || description FROM decks WHERE id = 'A'"), "Languages All of them");

  auto longest_created = db_->create_deck("local", longest, "");
  ASSERT_TRUE(longest_created.has_value()) << longest_created.error().display();
  EXPECT_EQ(text("SELECT name FROM decks WHERE id = '" + longest_created->id + "'"), longest);
  ASSERT_TRUE(db_->update_deck("A", longest, "").has_value());
  EXPECT_EQ(text("SELECT name FROM decks WHERE id = 'A'"), longest);
}

TEST_F(DeckOperationsTest, DeckIdIsCheckedBeforeTheLockAndAMissingDeckIsNotFound) {
  add_tree();
  using Operation = std::function<FfiResult<void>(TravikDatabase&, const std::string&)>;
  // D exists in the tree, so in the last entry the missing deck is what fails, not the parent.
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"update_deck", [](TravikDatabase& db, const std::string& id) { return db.update_deck(id, "n", "d"); }},
      {"delete_deck", [](TravikDatabase& db, const std::string& id) { return db.delete_deck(id); }},
      {"set_deck_parent (none)",
       [](TravikDatabase& db, const std::string& id) { return db.set_deck_parent(id, std::nullopt); }},
      {"set_deck_parent (D)",
       [](TravikDatabase& db, const std::string& id) { return db.set_deck_parent(id, std::string("D")); }},
  };
  for (const auto& [name, run] : operations) {
    SCOPED_TRACE(name);
    auto missing = run(*db_, "nope");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), FfiError::not_found("Deck with id 'nope'"));
    EXPECT_EQ(missing.error().display(), "Not found: Deck with id 'nope'");
  }

  // The lookups of a missing deck have to run before this, as they need a working lock.
  poison_database_lock();
  for (const auto& [name, run] : operations) {
    SCOPED_TRACE(name);
    // With the lock unusable, an invalid-input error can only come from a check made before
    // locking.
    auto empty = run(*db_, "");
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error(), FfiError::invalid_input("deck_id cannot be empty"));
    // A does exist, so this failure is the lock's own. It proves the poisoning took hold, without
    // which the empty-id check would show nothing.
    auto locked = run(*db_, "A");
    ASSERT_FALSE(locked.has_value());
    EXPECT_EQ(locked.error().display(), "Database error: Lock error: poisoned lock: another task failed inside");
  }
}

TEST_F(DeckOperationsTest, SetDeckParentRefusesMissingParentsAndCycles) {
  add_tree();
  // Another user's deck is no parent for this user's decks, nor they for it:
  // deleting it would take them along.
  exec("INSERT INTO decks (id, user_id, name) VALUES ('E', 'someone-else', 'Theirs')");
  struct Case {
    const char* deck;
    std::optional<std::string> parent;
    const char* error;
  };
  // The first four cover a deck itself, its child, its grandchild, and a cycle further down the
  // tree. An empty parent is an id that matches no deck, not a request for the top level; that is
  // std::nullopt. The last two cross users in both directions.
  const Case refused[] = {
      {"A", "A", "cannot move a deck under itself or one of its own descendants"},
      {"A", "B", "cannot move a deck under itself or one of its own descendants"},
      {"A", "C", "cannot move a deck under itself or one of its own descendants"},
      {"B", "C", "cannot move a deck under itself or one of its own descendants"},
      {"A", "", "parent deck not found"},
      {"A", "missing", "parent deck not found"},
      {"A", "c", "parent deck not found"},  // ids are compared exactly
      {"A", "E", "parent deck not found"},
      {"E", "D", "parent deck not found"},
  };
  for (const auto& c : refused) {
    // Each case must carry a parent, since it is dereferenced here.
    SCOPED_TRACE(std::string(c.deck) + " under " + *c.parent);
    auto moved = db_->set_deck_parent(c.deck, c.parent);
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error(), FfiError::invalid_input(c.error));
  }
  EXPECT_EQ(parent_of("A"), "<null>");
  EXPECT_EQ(parent_of("B"), "A");
  EXPECT_EQ(parent_of("E"), "<null>");

  // Allowed moves: into another branch, under its own parent again, and
  // back to the top level.
  exec("UPDATE decks SET updated_at = '2026-01-01T00:00:00.000Z' WHERE id = 'C'");
  // C is already under B, yet the move succeeds and still stamps updated_at.
  ASSERT_TRUE(db_->set_deck_parent("C", std::string("B")).has_value());
  EXPECT_GT(text("SELECT updated_at FROM decks WHERE id = 'C'"), "2026-01-01T00:00:00.000Z");
  ASSERT_TRUE(db_->set_deck_parent("C", std::string("D")).has_value());
  EXPECT_EQ(parent_of("C"), "D");
  // Refused above while C was below A. It is allowed now because C has just gone to D, which gives
  // D -> C -> A -> B, so the order of these moves matters.
  ASSERT_TRUE(db_->set_deck_parent("A", std::string("C")).has_value());
  EXPECT_EQ(parent_of("A"), "C");
  ASSERT_TRUE(db_->set_deck_parent("A", std::nullopt).has_value());
  EXPECT_EQ(parent_of("A"), "<null>");
  EXPECT_EQ(text("SELECT name || '/' || description || '/' || share_code FROM decks WHERE id = 'A'"),
            "Languages/All of them/SHARE-A");
}

TEST_F(DeckOperationsTest, DeleteDeckRemovesTheSubtreeWithItsCardsAndLeavesTheRest) {
  add_tree();
  ASSERT_TRUE(db_->delete_deck("A").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE id IN ('A', 'B', 'C')"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id IN ('cA', 'cC')"), 0);
  // The tree's one note and one review both belong to C, so the whole tables must be empty.
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE id = 'D'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'cD'"), 1);

  auto again = db_->delete_deck("A");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), FfiError::not_found("Deck with id 'A'"));
}

TEST_F(DeckOperationsTest, DeleteDeckTakesDraftedCardsAndProposalsOfItsSubtreeAlong) {
  add_tree();
  // rB sits in deck B but concerns card cD of the unrelated deck D, so it has to go because of its
  // deck, not its card. rD names the same card and stays.
  exec(R"(INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content) VALUES
            ('pA', 'local', 'A', 'draft'), ('pC', 'local', 'C', 'draft'), ('pD', 'local', 'D', 'draft');
          INSERT INTO remediation_proposals (id, user_id, card_id, deck_id, diagnosis, trigger_reason,
                                             proposed_cards) VALUES
            ('rB', 'local', 'cD', 'B', 'atomicity', 'lapse_threshold', '[]'),
            ('rD', 'local', 'cD', 'D', 'atomicity', 'lapse_threshold', '[]');)");

  auto deleted = db_->delete_deck("A");
  ASSERT_TRUE(deleted.has_value()) << deleted.error().display();
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE id IN ('A', 'B', 'C')"), 0);
  // group_concat joins all remaining ids, so a second survivor would show up here too.
  EXPECT_EQ(text("SELECT group_concat(id) FROM ai_pending_cards"), "pD");
  EXPECT_EQ(text("SELECT group_concat(id) FROM remediation_proposals"), "rD");
}

TEST_F(DeckOperationsTest, AFailedDeleteLeavesTheDraftsInPlace) {
  add_tree();
  // The trigger makes SQLite refuse the removal of any deck, whatever else the delete has done by
  // then.
  exec(R"(INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content) VALUES ('pA', 'local', 'A', 'd');
          CREATE TRIGGER refuse_deck_delete BEFORE DELETE ON decks
          BEGIN SELECT RAISE(ABORT, 'decks are kept'); END;)");
  auto deleted = db_->delete_deck("A");
  ASSERT_FALSE(deleted.has_value());
  EXPECT_EQ(deleted.error(), FfiError::database("decks are kept"));
  // If the drafts were removed in a step committed on its own, pA would be gone although its deck
  // stayed.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_pending_cards"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 4);
}

TEST_F(DeckOperationsTest, SetDeckGoalStoresOrClearsTheGoalOfTheUsersDeckOnly) {
  add_tree();
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('theirs', 'someone-else', 'Theirs');
          UPDATE decks SET updated_at = '2026-01-01T00:00:00.000Z';)");
  // Joining with || gives NULL if either part is NULL, so this query suits a goal with both parts
  // set; cleared parts are checked with IS NULL below.
  const std::string goal_of_a = "SELECT target_date || ' ' || target_retention FROM decks WHERE id = 'A'";

  ASSERT_TRUE(db_->set_deck_goal("local", "A", std::string("2026-06-30"), 0.92).has_value());
  EXPECT_EQ(text(goal_of_a), "2026-06-30 0.92");
  // Unlike a rename or a move, setting a goal leaves updated_at alone.
  EXPECT_EQ(text("SELECT updated_at FROM decks WHERE id = 'A'"), "2026-01-01T00:00:00.000Z");

  // Both parts are replaced on each call: leaving out the date clears the one stored before
  // instead of keeping it.
  ASSERT_TRUE(db_->set_deck_goal("local", "A", std::nullopt, 0.8).has_value());
  EXPECT_EQ(count("SELECT target_date IS NULL AND target_retention = 0.8 FROM decks WHERE id = 'A'"), 1);
  ASSERT_TRUE(db_->set_deck_goal("local", "A", std::nullopt, std::nullopt).has_value());
  EXPECT_EQ(count("SELECT target_date IS NULL AND target_retention IS NULL FROM decks WHERE id = 'A'"), 1);

  // Unknown decks and decks of another user succeed and change nothing.
  EXPECT_TRUE(db_->set_deck_goal("local", "nope", std::string("2026-06-30"), 0.9).has_value());
  EXPECT_TRUE(db_->set_deck_goal("local", "theirs", std::string("2026-06-30"), 0.9).has_value());
  // This counts over all decks, A included, so it relies on A's goal having been cleared just
  // before.
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE target_date IS NOT NULL OR target_retention IS NOT NULL"), 0);
}

}  // namespace
}  // namespace travik::facade
