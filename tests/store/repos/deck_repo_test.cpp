/*
 * Tests DeckRepo against a real store: creating, listing, updating and removing decks, walking a
 * subtree, the dashboard counts and the study goal. Decks and cards come from raw inserts that
 * fill just the columns a test needs, or from create where the full row matters. Writes are often
 * checked with a direct count besides the repository's own reads, so a mistake shared by its
 * reading and writing would still show. The current day is passed in as text, which keeps the
 * counts independent of the clock.
 */
#include "core/store/repos/deck_repo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

using ::testing::UnorderedElementsAre;
using travik::testing::StoreTest;

class DeckRepoTest : public StoreTest {
 protected:
  DeckRepo repo() const { return DeckRepo(conn()); }

  // The default parent is the SQL word NULL and goes in without quotes; any other text is quoted
  // as an id. A parent must already exist.
  void add_deck(const std::string& id, const std::string& user = "local", const std::string& parent = "NULL") const {
    exec("INSERT INTO decks (id, user_id, name, parent_id) VALUES ('" + id + "', '" + user + "', 'Deck " + id + "', " +
         (parent == "NULL" ? parent : "'" + parent + "'") + ")");
  }

  // A card given only the columns the rollup reads.
  void add_card(const std::string& id, const std::string& deck, const std::string& state, int suspended, int buried,
                const std::string& due_date) const {
    // due_date is pasted in as SQL, so callers pass either NULL or a day with its own single
    // quotes, such as '2026-08-18'.
    exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, suspended, buried, due_date)"
        " VALUES ('" +
        id + "', '" + deck + "', 'f', 'b', '" + state + "', " + std::to_string(suspended) + ", " +
        std::to_string(buried) + ", " + due_date + ")");
  }

  int64_t count(const std::string& sql) const {
    auto st = conn().prepare(sql);
    EXPECT_TRUE(st.has_value());
    auto value = st->scalar_int64();
    EXPECT_TRUE(value.has_value()) << value.error().display();
    // A failed read gives -1, which no count can equal, so the caller's comparison fails too.
    return value.value_or(-1);
  }
};

// Built afresh on each call, so a test can alter one copy and compare with another. Description,
// parent and updated_at are left absent to show how missing values are stored.
Deck sample_deck() {
  return Deck{.id = "d1",
              .user_id = "local",
              .name = "Spanish",
              .description = std::nullopt,
              .share_code = "ABC123",
              .parent_id = std::nullopt,
              .created_at = "2026-08-18T04:20:00.000Z",
              .updated_at = std::nullopt};
}

TEST_F(DeckRepoTest, CreateStoresEveryColumnAsGivenAndFindReadsItBack) {
  ASSERT_TRUE(repo().create(sample_deck()));

  auto found = repo().find_by_id("d1");
  ASSERT_TRUE(found.has_value()) << found.error().display();
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ(**found, sample_deck());
  // Absent values are stored as NULL: the schema defaults do not apply.
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE description IS NULL AND updated_at IS NULL"), 1);

  // An unknown id is a successful read without a deck, not an error, so callers must check both
  // levels of the result.
  auto missing = repo().find_by_id("nope");
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->has_value());
}

TEST_F(DeckRepoTest, StoreRefusalsSurfaceAsDatabaseErrors) {
  ASSERT_TRUE(repo().create(sample_deck()));
  Deck same_code = sample_deck();
  // Only the id changes, which leaves the share code as the sole clash with the stored deck.
  same_code.id = "d2";
  Deck orphan = sample_deck();
  orphan.id = "d3";
  // Cleared so that the missing parent is the only reason left to refuse this deck.
  orphan.share_code = std::nullopt;
  orphan.parent_id = "no-such-deck";

  // The first deck repeats the stored id, the second its share code, and the third names a parent
  // that does not exist.
  for (const Deck& deck : {sample_deck(), same_code, orphan}) {
    auto status = repo().create(deck);
    ASSERT_FALSE(status.has_value()) << deck.id;
    EXPECT_EQ(status.error().kind(), TravikError::Kind::Database);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 1);
}

TEST_F(DeckRepoTest, FindAllByUserListsOnlyThatUsersDecks) {
  add_deck("a");
  add_deck("b");
  add_deck("c", "cloud-user");

  auto decks = repo().find_all_by_user("local");
  ASSERT_TRUE(decks.has_value());
  std::vector<std::string> ids;
  for (const Deck& deck : *decks) ids.push_back(deck.id);
  // Compared without regard to order, so this test promises nothing about how the list is sorted.
  EXPECT_THAT(ids, UnorderedElementsAre("a", "b"));
}

TEST_F(DeckRepoTest, AMistypedColumnFailsTheWholeList) {
  add_deck("a");
  add_deck("b");
  // SQLite does not convert a blob to text whatever the column's type, so the value stays
  // unreadable as a description. Deck a is fine, yet the caller gets an error and no list.
  exec("UPDATE decks SET description = x'2a' WHERE id = 'b'");  // a blob, not text

  auto decks = repo().find_all_by_user("local");
  ASSERT_FALSE(decks.has_value());
  EXPECT_EQ(decks.error().kind(), TravikError::Kind::Database);
}

TEST_F(DeckRepoTest, UpdateWritesTheEditableColumnsOfTheOwnersDeckOnly) {
  ASSERT_TRUE(repo().create(sample_deck()));
  add_deck("parent");

  Deck edited = sample_deck();
  edited.name = "Spanish verbs";
  edited.description = "irregular";
  // An absent value clears the stored code; it does not mean "leave as is". Callers must therefore
  // pass the full deck, not just their changes.
  edited.share_code = std::nullopt;
  edited.parent_id = "parent";
  edited.created_at = "1999-01-01T00:00:00.000Z";  // never written
  edited.updated_at = "2026-08-19T00:00:00.000Z";

  // Same deck id but another user. The update looks for both, finds no row and still reports
  // success, so the stored deck must be unchanged.
  Deck stranger = edited;
  stranger.user_id = "someone-else";
  stranger.name = "Hijacked";
  ASSERT_TRUE(repo().update(stranger));
  EXPECT_EQ(repo().find_by_id("d1").value(), sample_deck());

  ASSERT_TRUE(repo().update(edited));
  Deck expected = edited;
  // The 1999 creation time in the edited copy is ignored, so the original one is expected back.
  expected.created_at = sample_deck().created_at;
  EXPECT_EQ(repo().find_by_id("d1").value(), expected);
}

TEST_F(DeckRepoTest, RemoveDeletesTheWholeSubtreeWithItsCards) {
  add_deck("root");
  add_deck("child", "local", "root");
  add_deck("grandchild", "local", "child");
  add_deck("other");
  add_card("c1", "root", "new", 0, 0, "NULL");
  add_card("c2", "grandchild", "review", 0, 0, "'2026-01-01'");
  add_card("c3", "other", "new", 0, 0, "NULL");

  // A removal by someone who does not own the deck succeeds without touching anything, so all four
  // decks are still there.
  ASSERT_TRUE(repo().remove("root", "someone-else"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 4);

  // Removing root takes child and grandchild with it, and with them c1 and c2. The unrelated deck
  // and its card c3 remain.
  ASSERT_TRUE(repo().remove("root", "local"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards WHERE id = 'c3'"), 1);
}

TEST_F(DeckRepoTest, RemoveIsRefusedWhileDraftedCardsAreFiledUnderTheDeck) {
  add_deck("root");
  add_deck("child", "local", "root");
  add_card("c1", "child", "new", 0, 0, "NULL");
  // The draft belongs to the child and not to the deck being removed, so the refusal has to come
  // from further down the subtree.
  exec("INSERT INTO ai_pending_cards (id, user_id, deck_id, front_content) VALUES ('p1', 'local', 'child', 'q')");

  auto status = repo().remove("root", "local");
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().kind(), TravikError::Kind::Database);
  // Names the cause, so that another database error cannot pass for the expected refusal.
  EXPECT_THAT(status.error().message(), ::testing::HasSubstr("FOREIGN KEY"));
  // The removal is all or nothing: both decks and the ordinary card are still there afterwards.
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 1);
}

TEST_F(DeckRepoTest, DescendantIdsWalksTheSubtreeAndEndsOnCycles) {
  // root -> a -> a1, root -> b; x <-> y form a cycle; z is unrelated.
  add_deck("root");
  add_deck("a", "local", "root");
  add_deck("a1", "local", "a");
  add_deck("b", "other-user", "root");  // the walk ignores owners
  add_deck("x");
  add_deck("y", "local", "x");
  add_deck("z");
  // The cycle is closed by an update, since x had to exist before y could name it as parent. From
  // x the walk reaches y, comes back to x and has to stop there.
  exec("UPDATE decks SET parent_id = 'y' WHERE id = 'x'");

  struct Case {
    std::string deck_id;
    std::vector<std::string> expected;
  };
  // A deck belongs to its own result, so a leaf gives just itself, while an unknown id gives an
  // empty list and no error.
  const std::vector<Case> cases = {
      {"root", {"root", "a", "a1", "b"}}, {"a", {"a", "a1"}}, {"z", {"z"}}, {"x", {"x", "y"}}, {"missing", {}},
  };
  for (const Case& c : cases) {
    auto ids = repo().descendant_ids(c.deck_id);
    ASSERT_TRUE(ids.has_value()) << c.deck_id;
    // Both lists are sorted before comparing, so the order of the walk is left open. A deck
    // visited twice would still show as a duplicate.
    auto sorted = *ids;
    auto expected = c.expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << c.deck_id;
  }
}

TEST_F(DeckRepoTest, DashboardCountsEachDecksOwnCards) {
  add_deck("mixed");
  add_deck("empty");
  add_deck("child", "local", "mixed");
  add_deck("foreign", "someone-else");
  // today is 2026-08-18
  add_card("n1", "mixed", "new", 0, 0, "'2026-08-01'");         // new, never due
  add_card("n2", "mixed", "new", 1, 0, "'2026-08-01'");         // suspended new: card_count only
  add_card("n3", "mixed", "new", 0, 1, "NULL");                 // buried new: card_count only
  add_card("l1", "mixed", "learning", 0, 0, "'2026-08-18'");    // due today
  add_card("l2", "mixed", "relearning", 1, 0, "'2026-08-01'");  // suspended: learning only
  add_card("r1", "mixed", "review", 0, 0, "'2026-08-17'");      // overdue
  add_card("r2", "mixed", "review", 0, 0, "'2026-08-19'");      // due tomorrow
  add_card("r3", "mixed", "review", 0, 0, "NULL");              // no due day
  add_card("r4", "mixed", "review", 0, 1, "'2026-08-01'");      // buried
  add_card("k1", "child", "review", 0, 0, "'2026-08-01'");      // a child's card is not added in
  add_card("f1", "foreign", "review", 0, 0, "'2026-08-01'");

  auto counts = repo().dashboard_counts_for_user("local", "2026-08-18");
  ASSERT_TRUE(counts.has_value()) << counts.error().display();
  // mixed, empty and child are listed; the foreign deck is not. A deck without cards still gets an
  // entry.
  ASSERT_EQ(counts->size(), 3u);

  // Active non-new cards: l1, r1, r2, r3; of them r1, r2, r3 are in review.
  // Due: l1 and r1, of which only r1 is a review card.
  EXPECT_EQ(counts->at("mixed"), (DeckDashboardCounts{.card_count = 9,
                                                      .due_count = 2,
                                                      .new_count = 1,
                                                      .learning_count = 2,
                                                      .est_minutes = 1,
                                                      .mastery_pct = 75.0,
                                                      .review_due_count = 1}));
  EXPECT_EQ(counts->at("empty"), DeckDashboardCounts{});
  // The child's overdue card counts here and not under its parent. One review card in a pool of
  // one gives 100 percent.
  EXPECT_EQ(counts->at("child"),
            (DeckDashboardCounts{
                .card_count = 1, .due_count = 1, .est_minutes = 1, .mastery_pct = 100.0, .review_due_count = 1}));
}

TEST_F(DeckRepoTest, MasteryIgnoresSuspendedAndBuriedReviewCards) {
  // Only review card suspended, one active learning card: nothing mastered.
  add_deck("a");
  add_card("a1", "a", "review", 1, 0, "'2026-08-01'");
  add_card("a2", "a", "learning", 0, 0, "'2026-08-01'");
  // Two review cards, one buried: the active one is mastered.
  add_deck("b");
  add_card("b1", "b", "review", 0, 1, "'2026-08-01'");
  add_card("b2", "b", "review", 0, 0, "'2026-08-01'");
  // Only a suspended review card: no pool at all.
  add_deck("c");
  add_card("c1", "c", "review", 1, 0, "'2026-08-01'");

  auto counts = repo().dashboard_counts_for_user("local", "2026-08-18");
  ASSERT_TRUE(counts.has_value());
  // The pool holds only the learning card, so mastery is 0 of 1. If the suspended review card
  // counted, it would be 50.
  EXPECT_DOUBLE_EQ(counts->at("a").mastery_pct, 0.0);
  EXPECT_DOUBLE_EQ(counts->at("b").mastery_pct, 100.0);
  // With an empty pool there is nothing to divide by, and the result is 0.
  EXPECT_DOUBLE_EQ(counts->at("c").mastery_pct, 0.0);
}

TEST_F(DeckRepoTest, EstimatedMinutesRoundUpAtFifteenSecondsPerDueCard) {
  // Pairs of due cards and expected minutes. Four cards take exactly 60 seconds and stay at 1;
  // five take 75 and become 2; nine take 135 and become 3. No due cards give 0, not a minimum of
  // 1.
  const std::vector<std::pair<int, int32_t>> cases = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 3}};
  for (auto [due, minutes] : cases) {
    std::string deck = "deck" + std::to_string(due);
    add_deck(deck);
    // The cards are due on the very day asked about, so that day counts as due.
    for (int i = 0; i < due; ++i) add_card(deck + "-" + std::to_string(i), deck, "review", 0, 0, "'2026-08-18'");
  }
  // One call covers all five decks, so each estimate also has to come from its own deck's cards
  // alone.
  auto counts = repo().dashboard_counts_for_user("local", "2026-08-18");
  ASSERT_TRUE(counts.has_value());
  for (auto [due, minutes] : cases) {
    const auto& deck = counts->at("deck" + std::to_string(due));
    EXPECT_EQ(deck.due_count, due);
    EXPECT_EQ(deck.est_minutes, minutes) << due;
  }
}

TEST_F(DeckRepoTest, AnUnreadableTodayMakesNothingDue) {
  add_deck("a");
  add_card("a1", "a", "review", 0, 0, "'2020-01-01'");

  // Compared as plain text, 2020-01-01 sorts before these words and the card would be due. The
  // expected zero therefore shows that the day must be readable, and that an unreadable one is not
  // reported as an error.
  auto counts = repo().dashboard_counts_for_user("local", "not a day");
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->at("a").due_count, 0);
  EXPECT_EQ(counts->at("a").est_minutes, 0);
  EXPECT_EQ(counts->at("a").card_count, 1);
}

TEST_F(DeckRepoTest, DeckGoalRoundTripsAndIsWrittenOnlyForTheOwner) {
  add_deck("a");
  // As pushed at that time (a local write could not stamp it back in time).
  exec("UPDATE decks SET updated_at = '2026-01-01T00:00:00.000Z', last_pushed_at = '2026-01-01T00:00:00.000Z'");

  // A missing deck gives no goal at all, while an existing deck without one gives an empty
  // DeckGoal.
  EXPECT_FALSE(repo().get_deck_goal("missing").value().has_value());
  EXPECT_EQ(repo().get_deck_goal("a").value(), DeckGoal{});

  // Someone else's write succeeds but changes nothing, so the goal read next is still empty.
  ASSERT_TRUE(repo().set_deck_goal("a", "someone-else", "2026-12-24", 0.95));
  EXPECT_EQ(repo().get_deck_goal("a").value(), DeckGoal{});

  ASSERT_TRUE(repo().set_deck_goal("a", "local", "2026-12-24", 0.95));
  EXPECT_EQ(repo().get_deck_goal("a").value(), (DeckGoal{"2026-12-24", 0.95}));
  // Setting a goal leaves updated_at at its January value, so the stamp says nothing about goal
  // changes.
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE updated_at = '2026-01-01T00:00:00.000Z'"), 1);

  // Absent values clear a goal that was set; they do not keep the old one.
  ASSERT_TRUE(repo().set_deck_goal("a", "local", std::nullopt, std::nullopt));
  EXPECT_EQ(repo().get_deck_goal("a").value(), DeckGoal{});
}

TEST_F(DeckRepoTest, DeckGoalRetentionIsReadAsANumber) {
  add_deck("a");
  // A whole number is accepted and read as 1.0, so the value need not be stored as a real.
  exec("UPDATE decks SET target_retention = 1 WHERE id = 'a'");
  EXPECT_EQ(repo().get_deck_goal("a").value(), (DeckGoal{std::nullopt, 1.0}));

  // SQLite keeps text that does not look like a number as text, even in a numeric column. Reading
  // it is an error, not a zero or a missing retention.
  exec("UPDATE decks SET target_retention = 'high' WHERE id = 'a'");
  auto goal = repo().get_deck_goal("a");
  ASSERT_FALSE(goal.has_value());
  EXPECT_EQ(goal.error().kind(), TravikError::Kind::Database);
}

}  // namespace
}  // namespace travik::store
