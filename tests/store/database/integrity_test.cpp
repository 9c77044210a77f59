// Referential integrity of the schema: the ON DELETE CASCADE chain from a
// deck down to reviews, and constraint failures surfacing as database
// errors with SQLite's own text.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

class IntegrityTest : public travik::testing::StoreTest {
 protected:
  // A query that yields no integer gives -1, which COUNT(*) cannot return, so a failed read never
  // passes for an expected zero.
  int64_t count(const std::string& sql) {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value()) << sql;
    return st->scalar_int64().value_or(-1);
  }

  // Hands a failure back to the caller, since the tests that use it expect the statement to be
  // refused.
  Status run(const std::string& sql) { return conn().execute_batch(sql); }
};

TEST_F(IntegrityTest, DeletingADeckRemovesEverythingBelowIt) {
  // The grandchild deck sits two levels below root, so its note, card and review go only if the
  // cascade passes through child. Proposal p1 names the surviving deck "other" but a card in
  // grandchild, so only the loss of its card can remove it; p2 has both its card and its deck in
  // root.
  exec(R"(
    INSERT INTO decks (id, name) VALUES ('root', 'Root'), ('child', 'Child'), ('other', 'Other');
    UPDATE decks SET parent_id = 'root' WHERE id = 'child';
    INSERT INTO decks (id, name, parent_id) VALUES ('grandchild', 'Grandchild', 'child');
    INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
    INSERT INTO notes (id, note_type_id, deck_id, field_values)
      VALUES ('n-root', 'nt', 'root', '{}'), ('n-grand', 'nt', 'grandchild', '{}'), ('n-other', 'nt', 'other', '{}');
    INSERT INTO tags (id, name) VALUES ('t1', 'kept');
    INSERT INTO note_tags (note_id, tag_id) VALUES ('n-root', 't1'), ('n-grand', 't1'), ('n-other', 't1');
    INSERT INTO cards (id, deck_id, note_id, front_content, back_content) VALUES
      ('c-root', 'root', 'n-root', 'f', 'b'),
      ('c-grand', 'grandchild', 'n-grand', 'f', 'b'),
      ('c-other', 'other', 'n-other', 'f', 'b');
    INSERT INTO reviews (id, card_id, rating) VALUES ('r1', 'c-root', 'good'), ('r2', 'c-grand', 'again'),
      ('r3', 'c-other', 'easy');
    INSERT INTO card_index (card_id, user_id) VALUES ('c-grand', 'local'), ('c-other', 'local');
    INSERT INTO remediation_proposals (id, user_id, card_id, deck_id, diagnosis, trigger_reason, proposed_cards)
      VALUES ('p1', 'local', 'c-grand', 'other', 'atomicity', 'lapse_threshold', '[]'),
             ('p2', 'local', 'c-root', 'root', 'encoding', 'low_retrievability', '[]');
  )");

  exec("DELETE FROM decks WHERE id = 'root'");

  struct Case {
    const char* query;
    int64_t remaining;
  };
  // What remains belongs to the deck "other", or is the tag or the note type, which hang on no
  // deck. Reviews fall from three to one because r1 and r2 were on c-root and c-grand. The
  // full-text count starts at three, as each front is "f", and shows that cascaded deletes reach
  // the index too.
  const Case cases[] = {
      {"SELECT COUNT(*) FROM decks", 1},
      {"SELECT COUNT(*) FROM notes", 1},
      {"SELECT COUNT(*) FROM cards", 1},
      {"SELECT COUNT(*) FROM reviews", 1},
      {"SELECT COUNT(*) FROM note_tags", 1},
      {"SELECT COUNT(*) FROM card_index", 1},
      {"SELECT COUNT(*) FROM remediation_proposals", 0},
      {"SELECT COUNT(*) FROM tags", 1},
      {"SELECT COUNT(*) FROM note_types", 1},
      {"SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'f'", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(count(c.query), c.remaining) << c.query;
  // A count of one does not tell which card is left, so the survivor is named.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'c-other'"), 1);
}

TEST_F(IntegrityTest, ConstraintFailuresAreDatabaseErrorsWithSQLiteText) {
  // These rows are what the statements below collide with: a share code, a tag name and a card id
  // already in use, and a note that keeps its note type from being deleted.
  exec(R"(
    INSERT INTO decks (id, name, share_code) VALUES ('d1', 'Deck', 'SHARE1');
    INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
    INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n1', 'nt', 'd1', '{}');
    INSERT INTO tags (id, user_id, name) VALUES ('t1', 'local', 'Verbs');
    INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'f', 'b');
  )");
  struct Case {
    const char* sql;
    const char* message;  // the exact text, or its start when it ends in "*"
  };
  // The cases run against the same database, one after another. A refused INSERT leaves no row,
  // which is why both proposal cases can use the id p1 and still reach the CHECK they are about.
  // The preferences case brings the row it collides with in its own batch.
  const Case cases[] = {
      {"INSERT INTO tags (id, user_id, name) VALUES ('t2', 'local', 'Verbs')",
       "UNIQUE constraint failed: tags.user_id, tags.name"},
      {"INSERT INTO decks (id, name, share_code) VALUES ('d2', 'Other', 'SHARE1')",
       "UNIQUE constraint failed: decks.share_code"},
      {"INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'f', 'b')",
       "UNIQUE constraint failed: cards.id"},
      {"INSERT INTO user_preferences (user_id) VALUES ('local'); INSERT INTO user_preferences (user_id) VALUES "
       "('local')",
       "UNIQUE constraint failed: user_preferences.user_id"},
      {"INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c2', 'missing', 'f', 'b')",
       "FOREIGN KEY constraint failed"},
      {"DELETE FROM note_types WHERE id = 'nt'", "FOREIGN KEY constraint failed"},
      {"INSERT INTO cards (id, deck_id, front_content) VALUES ('c3', 'd1', 'f')",
       "NOT NULL constraint failed: cards.back_content"},
      {"INSERT INTO remediation_proposals (id, user_id, card_id, deck_id, diagnosis, trigger_reason, proposed_cards) "
       "VALUES ('p1', 'local', 'c1', 'd1', 'laziness', 'lapse_threshold', '[]')",
       "CHECK constraint failed: *"},
      {"INSERT INTO remediation_proposals (id, user_id, card_id, deck_id, diagnosis, trigger_reason, proposed_cards, "
       "outcome) VALUES ('p1', 'local', 'c1', 'd1', 'encoding', 'lapse_threshold', '[]', 'maybe')",
       "CHECK constraint failed: *"},
  };
  for (const auto& c : cases) {
    auto status = run(c.sql);
    ASSERT_FALSE(status.has_value()) << c.sql;
    EXPECT_EQ(status.error().kind(), TravikError::Kind::Database) << c.sql;
    std::string expected = c.message;
    // SQLite follows the CHECK text with a name or expression of the constraint, so for those
    // cases only the start is compared.
    if (expected.back() == '*') {
      expected.pop_back();
      // A backward search from position 0 can match only at the very beginning, which makes this a
      // prefix test.
      EXPECT_EQ(status.error().message().rfind(expected, 0), 0u) << status.error().message();
    } else {
      EXPECT_EQ(status.error().message(), expected) << c.sql;
      // message() carries SQLite's text bare, and display() puts the kind of error in front of it.
      EXPECT_EQ(status.error().display(), "Database error: " + expected);
    }
  }
  // The same tag name for another user is a different tag.
  exec("INSERT INTO tags (id, user_id, name) VALUES ('t3', 'cloud-1', 'Verbs')");
}

TEST_F(IntegrityTest, PendingAiCardsBlockTheirDecksDeletion) {
  exec(R"(
    INSERT INTO decks (id, name) VALUES ('d1', 'Deck');
    INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content) VALUES ('p1', 'local', 'd1', 'Q');
  )");
  // The pending card's reference to d1 does not cascade, so SQLite refuses the whole DELETE and
  // the deck stays.
  auto status = run("DELETE FROM decks WHERE id = 'd1'");
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().message(), "FOREIGN KEY constraint failed");
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 1);
  // A tombstone for a refused delete would mark a deck as gone while it still exists.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sync_tombstones"), 0);
}

}  // namespace
}  // namespace travik::store
