/*
 * Checks how link_local_user() hands the rows of the user 'local' to an account, and how
 * unlink_local_user() hands them back. The tests seed tables with exec(), make the calls on the
 * fixture's connection, then compare the LinkReport with the owners found in the tables. Together
 * they pin these rules: a moved row replaces the target's in a one-row table, clashing tags merge,
 * the later of two deletions stays, a failure moves nothing, and rows left at sign-out return only
 * to the account that left them.
 */
#include <gtest/gtest.h>

#include "core/sync/identity.h"
#include "tests/sync/sync_fixture.h"

namespace travik::sync::identity {
namespace {

class IdentityTest : public testing::SyncTest {
 protected:
  // One entry per row, sorted, so two rows of one user read "one,one" and a leftover row of
  // another user shows up. group_concat over no rows gives NULL; COALESCE turns that into an empty
  // string, which text() would otherwise report as "<null>".
  std::string owners(const std::string& table) {
    return text("SELECT COALESCE(group_concat(user_id, ','), '') FROM (SELECT user_id FROM " + table +
                " ORDER BY user_id)");
  }
};

TEST_F(IdentityTest, LinkingWithNothingLocalMovesNothing) {
  exec("INSERT INTO user_stats (user_id, gems) VALUES ('cloud', 7)");
  auto report = link_local_user(conn(), "cloud");
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(*report, LinkReport{});
  // count() returns the first integer of any query, so here it reads the gems themselves: the
  // account's own row must survive when 'local' has none to replace it.
  EXPECT_EQ(count("SELECT gems FROM user_stats WHERE user_id = 'cloud'"), 7);
}

TEST_F(IdentityTest, LinkingMovesEveryTableAndTheLocalOneRowTablesWin) {
  exec(
      R"(INSERT INTO decks (id, user_id, name, updated_at, last_pushed_at) VALUES ('d1', 'local', 'Deck', '2026-01-01T00:00:00.000Z', NULL);
          INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'Q', 'A');
          INSERT INTO note_types (id, user_id, name, fields, card_templates) VALUES ('nt', 'local', 'Basic', '[]', '[]');
          INSERT INTO reviews (id, card_id, user_id, rating) VALUES ('r1', 'c1', 'local', 'good');
          INSERT INTO user_stats (user_id, gems) VALUES ('local', 3);
          INSERT INTO user_items (id, user_id, item_name) VALUES ('i1', 'local', 'hat');
          INSERT INTO user_preferences (user_id, new_cards_per_day) VALUES ('local', 5), ('cloud', 50);
          INSERT INTO ai_documents (id, user_id, filename, file_type, file_size) VALUES ('doc', 'local', 'f', 'pdf', 1);
          INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content) VALUES ('p1', 'local', 'd1', 'Q');
          INSERT INTO ai_chats (id, user_id) VALUES ('chat', 'local');
          INSERT INTO card_index (card_id, user_id) VALUES ('c1', 'local');)");
  auto report = link_local_user(conn(), "cloud");
  ASSERT_TRUE(report.has_value()) << report.error().display();
  EXPECT_EQ(report->decks, 1u);  // the card follows its deck and is not counted
  EXPECT_EQ(report->user_preferences, 1u);
  EXPECT_EQ(report->card_index, 1u);
  // Ten of the rows above carry user_id 'local', yet the total is 9, so total() is not simply the
  // number of rows that changed owner.
  EXPECT_EQ(report->total(), 9u);
  EXPECT_EQ(owners("user_preferences"), "cloud");
  // 5 is the local value and 50 was the account's. The query needs no WHERE because the line
  // before proved that a single row is left.
  EXPECT_EQ(count("SELECT new_cards_per_day FROM user_preferences"), 5);
  // The move stamps nothing: the deck is exactly as dirty as before.
  EXPECT_EQ(text("SELECT updated_at FROM decks WHERE id = 'd1'"), "2026-01-01T00:00:00.000Z");

  // A second 'local' row now stands in the way of the move back. The row being moved wins in this
  // direction too, so 5 must replace 99.
  exec("INSERT INTO user_preferences (user_id, new_cards_per_day) VALUES ('local', 99)");
  auto back = unlink_local_user(conn(), "cloud");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->total(), 9u);
  // Each of the three tables must hold exactly one row, owned by 'local'; a row left behind would
  // add "cloud," to the joined text.
  EXPECT_EQ(owners("decks") + owners("user_preferences") + owners("card_index"), "locallocallocal");
  EXPECT_EQ(count("SELECT new_cards_per_day FROM user_preferences"), 5);
}

TEST_F(IdentityTest, ATagNameBothUsersHaveIsMergedNotAFailure) {
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
          INSERT INTO note_types (id, user_id, name, fields, card_templates) VALUES ('nt', 'local', 'Basic', '[]', '[]');
          INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n1', 'nt', 'd1', '{}');
          INSERT INTO tags (id, user_id, name) VALUES ('t-local', 'local', 'verbs'), ('t-only', 'local', 'nouns'),
                                                      ('t-cloud', 'cloud', 'verbs');
          INSERT INTO note_tags (note_id, tag_id) VALUES ('n1', 't-local');)");
  auto report = link_local_user(conn(), "cloud");
  ASSERT_TRUE(report.has_value()) << report.error().display();
  // Only 't-only' counts as moved. 't-local' shares the name 'verbs' with 't-cloud', so it
  // disappears and its note link is pointed at 't-cloud' instead of being lost.
  EXPECT_EQ(report->tags, 1u);
  EXPECT_EQ(text("SELECT group_concat(id) FROM (SELECT id FROM tags ORDER BY id)"), "t-cloud,t-only");
  EXPECT_EQ(text("SELECT tag_id FROM note_tags WHERE note_id = 'n1'"), "t-cloud");
}

TEST_F(IdentityTest, DeletionsMoveAlongAndTheLaterOfTwoIsKept) {
  exec(R"(INSERT INTO sync_tombstones (user_id, entity_type, entity_id, deleted_at, pushed) VALUES
            ('local', 'card', 'a', '2026-02-01T00:00:00.000Z', 0), ('cloud', 'card', 'a', '2026-01-01T00:00:00.000Z', 1),
            ('local', 'card', 'b', '2026-01-01T00:00:00.000Z', 0), ('cloud', 'card', 'b', '2026-03-01T00:00:00.000Z', 1),
            ('local', 'deck', 'c', '2026-01-01T00:00:00.000Z', 0);)");
  auto report = link_local_user(conn(), "cloud");
  ASSERT_TRUE(report.has_value()) << report.error().display();
  // Entries a and c count: a's local deletion is later than the account's, and c exists only
  // locally. For b the account's deletion is later, so nothing moves. Deletions are reported in
  // their own field and stay out of total().
  EXPECT_EQ(report->sync_tombstones, 2u);
  EXPECT_EQ(report->total(), 0u);
  // The pushed flag comes with whichever row is kept: a takes the local 0, while b keeps the
  // account's 1.
  EXPECT_EQ(text("SELECT group_concat(entity_id || ':' || deleted_at || ':' || pushed) FROM"
                 " (SELECT * FROM sync_tombstones WHERE user_id = 'cloud' ORDER BY entity_id)"),
            "a:2026-02-01T00:00:00.000Z:0,b:2026-03-01T00:00:00.000Z:1,c:2026-01-01T00:00:00.000Z:0");
}

// RAISE(ABORT) undoes only the statement that fired the trigger, not earlier ones in the same
// transaction. Tables already moved return to 'local' only if link_local_user() rolls the whole
// move back. The trigger runs per updated row, so the user_items row is needed to set it off.
TEST_F(IdentityTest, AFailureOnTheSixthTableLeavesTheFirstFiveUnmoved) {
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
          INSERT INTO user_stats (user_id) VALUES ('local');
          INSERT INTO user_items (id, user_id, item_name) VALUES ('i1', 'local', 'hat');
          CREATE TRIGGER refuse BEFORE UPDATE ON user_items BEGIN SELECT RAISE(ABORT, 'no move'); END;)");
  auto report = link_local_user(conn(), "cloud");
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error(), TravikError::database("no move"));
  EXPECT_EQ(owners("decks") + owners("user_stats"), "locallocal");
}

// Two accounts on one computer. Signing out leaves the account's rows to
// the signed-out user; the next account to sign in does not take them.
TEST_F(IdentityTest, ASecondAccountNeverTakesTheRowsTheFirstLeftAtSignOut) {
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
          INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('c1', 'd1', 'Q', 'A');
          INSERT INTO reviews (id, card_id, user_id, rating) VALUES ('r1', 'c1', 'local', 'good');
          INSERT INTO user_stats (user_id, gems) VALUES ('local', 3);)");
  // Deck, review and stats make 3; the card has no user_id and follows its deck.
  ASSERT_EQ(link_local_user(conn(), "one").value().total(), 3u);
  ASSERT_EQ(unlink_local_user(conn(), "one").value().total(), 3u);
  EXPECT_EQ(owners("decks") + owners("reviews"), "locallocal") << "signed out, the collection stays usable";

  auto second = link_local_user(conn(), "two");
  ASSERT_TRUE(second.has_value()) << second.error().display();
  EXPECT_EQ(*second, LinkReport{});
  // Linking "two" does more than skip these rows: they go from 'local' back to "one", which frees
  // 'local' for the new account. The report for "two" stays empty all the same.
  EXPECT_EQ(owners("decks") + owners("reviews") + owners("user_stats"), "oneoneone");

  // The second account signs out and the first signs in again: each keeps its own.
  exec("INSERT INTO decks (id, user_id, name) VALUES ('d2', 'two', 'Two''s deck')");
  ASSERT_EQ(unlink_local_user(conn(), "two").value().decks, 1u);
  // Empty because d1 already belongs to "one" again, and d2, left by "two", must not be taken.
  EXPECT_EQ(link_local_user(conn(), "one").value(), LinkReport{});
  EXPECT_EQ(text("SELECT group_concat(id || '>' || user_id) FROM (SELECT * FROM decks ORDER BY id)"), "d1>one,d2>two");
}

// The same account signing in again takes its rows back, with what was
// added while signed out; so does the first account of a learner who was
// never signed in here.
TEST_F(IdentityTest, TheSameAccountSigningBackInTakesItsRowsAndWhatWasAddedMeanwhile) {
  exec("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck')");
  ASSERT_EQ(link_local_user(conn(), "one").value().decks, 1u);
  ASSERT_EQ(unlink_local_user(conn(), "one").value().decks, 1u);
  exec("INSERT INTO decks (id, user_id, name) VALUES ('d2', 'local', 'Made signed out')");
  // d1 is what "one" left at sign-out and d2 was made while signed out, so both count.
  EXPECT_EQ(link_local_user(conn(), "one").value().decks, 2u);
  EXPECT_EQ(owners("decks"), "one,one");
}

// Source and target are the same user here. Clearing the target's row to make room, as a one-row
// table otherwise requires, would delete the very row to be kept.
TEST_F(IdentityTest, LinkingAUserOntoItselfKeepsItsRows) {
  exec("INSERT INTO user_preferences (user_id) VALUES ('local'); INSERT INTO user_stats (user_id) VALUES ('local');");
  EXPECT_EQ(link_local_user(conn(), "local").value(), LinkReport{});
  EXPECT_EQ(owners("user_preferences") + owners("user_stats"), "locallocal");
}

}  // namespace
}  // namespace travik::sync::identity
