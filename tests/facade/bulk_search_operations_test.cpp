/*
 * Runs card search, the lighter read of card figures and the bulk edits against a small set of
 * known cards in a database. The search tests compare lists of ids, so they check the order as
 * well as the selection. The edit tests read the changed columns or row counts back by SQL instead
 * of relying on the call's own result. Where a refusal has to come before the database is touched,
 * the lock is poisoned first, so that a check made too late would show up as a lock error.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <stdexcept>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

using Ids = std::vector<std::string>;

// Fixture whose four cards differ in the columns that the searches use. The creation times rise
// from a to d, while the due dates run b, d, c, a and the intervals, from longest to shortest, d,
// a, c, b. A wrong sort key therefore gives a visibly different list. Changing a value here
// changes the expected lists of many tests.
class BulkSearchOperationsTest : public testing::FacadeTest {
 protected:
  // Decks D1 and D2; note n1 has cards a and b, note n2 card c, card d has no
  // note. Notes n1 and n2 carry tag t1; tag t2 is on no note.
  void SetUp() override {
    FacadeTest::SetUp();
    // Parents go in before their children, decks and note types before notes and notes before
    // cards, because the store enforces foreign keys.
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('D1', 'local', 'One'), ('D2', 'local', 'Two');
            INSERT INTO note_types (id, name, fields, card_templates) VALUES ('nt', 'Basic', '[]', '[]');
            INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES
              ('n1', 'nt', 'D1', '{}'), ('n2', 'nt', 'D1', '{}');
            INSERT INTO tags (id, name) VALUES ('t1', 'Verbes irréguliers'), ('t2', 'nouns');
            INSERT INTO note_tags (note_id, tag_id) VALUES ('n1', 't1'), ('n2', 't1');
            INSERT INTO cards (id, deck_id, note_id, front_content, back_content, card_type, card_state,
                               flag, bookmarked, suspended, is_leech, interval, due_date, created_at) VALUES
              ('a', 'D1', 'n1', 'la casa', 'house', 'basic', 'review', 1, 1, 0, 0, 9, '2026-03-01',
               '2026-01-01T00:00:01.000Z'),
              ('b', 'D1', 'n1', 'el perro', 'dog', 'cloze', 'new', 0, 0, 1, 0, 0, '2026-01-01',
               '2026-01-01T00:00:02.000Z'),
              ('c', 'D1', 'n2', 'el gato', 'cat', 'basic', 'learning', 2, 0, 0, 1, 2, '2026-02-01',
               '2026-01-01T00:00:03.000Z'),
              ('d', 'D2', NULL, 'la mesa', 'table', 'basic', 'new', 0, 1, 1, 1, 30, '2026-01-15',
               '2026-01-01T00:00:04.000Z');)");
  }

  // Searches as the local user and keeps the ids in the order returned, so that comparing the list
  // also checks sorting. A failed search is recorded as a test failure and then carries on with an
  // empty list.
  Ids search(const FfiSearchFilter& filter) {
    auto cards = db_->search_cards("local", filter);
    EXPECT_TRUE(cards.has_value()) << cards.error().display();
    Ids ids;
    for (const auto& card : cards.value_or(std::vector<FfiCard>{})) ids.push_back(card.id);
    return ids;
  }

  // Reads one column for the ids in the order given and puts a comma after each value: the flags
  // of a and d start out as "1,0,". The column and ids are pasted into the SQL text, so pass only
  // literals written in the test.
  std::string column_of(const std::string& column, const Ids& ids) {
    std::string out;
    for (const auto& id : ids)
      out += text("SELECT CAST(" + column + " AS TEXT) FROM cards WHERE id = '" + id + "'") + ",";
    return out;
  }

  // An exception thrown inside with_store reaches the caller and leaves the lock poisoned, after
  // which calls that need the lock fail. Use it only in tests that want the database out of reach
  // from then on.
  void poison_database_lock() {
    EXPECT_THROW(db_->with_store([](store::Connection) { throw std::runtime_error("boom"); }), std::runtime_error);
  }
};

// Looks at the conversion alone, without a database, first for a filter left almost as constructed
// and then for one with nearly everything set.
TEST(SearchFilterConversion, EmptyTextsNegativeFlagsAndUnsetSwitchesSetNoCondition) {
  FfiSearchFilter all_unset;
  all_unset.sort_by = "created_at";
  store::CardSearchFilter expected;
  // A filter that names no limit still gets a page of 50, not every match.
  expected.limit = 50;
  EXPECT_EQ(to_search_filter(all_unset), expected);

  FfiSearchFilter set;
  set.query = "is:new word";
  set.deck_id = "D";
  set.card_state = "review";
  set.card_type = "cloze";
  set.tag_names = {"t1", "t2"};
  // Zero is a real condition, meaning cards without a flag; only a negative number switches the
  // flag condition off.
  set.flag = 0;
  set.flagged_only = true;
  set.bookmarked_only = true;
  set.suspended_only = true;
  set.leech_only = true;
  // A list that is present but empty must stay different from no list: the first matches no card,
  // the second sets no condition.
  set.card_ids = Ids{};
  set.sort_by = "lapses";
  set.sort_desc = true;
  // Negative limits and offsets are handed on as they are; the conversion does not clamp them.
  set.limit = -1;
  set.offset = -7;
  store::CardSearchFilter converted = to_search_filter(set);
  EXPECT_EQ(converted.query, "is:new word");
  EXPECT_EQ(converted.deck_id, "D");
  EXPECT_EQ(converted.card_state, "review");
  EXPECT_EQ(converted.card_type, "cloze");
  // Despite the field's name, the facade's tag_names carry tag ids, and they land in the store's
  // tag_ids.
  EXPECT_EQ(converted.tag_ids, (Ids{"t1", "t2"}));
  EXPECT_EQ(converted.flag, 0);
  EXPECT_TRUE(converted.flagged_only);
  // A switch that is on becomes a condition of true. One that is off sets no condition, rather
  // than asking for cards that are not bookmarked.
  EXPECT_EQ(converted.bookmarked, true);
  EXPECT_EQ(converted.suspended, true);
  EXPECT_EQ(converted.is_leech, true);
  EXPECT_EQ(converted.buried, std::nullopt);
  EXPECT_EQ(converted.card_ids, Ids{});
  EXPECT_EQ(converted.sort_by, store::CardSortKey::Lapses);
  EXPECT_TRUE(converted.sort_desc);
  EXPECT_EQ(converted.limit, -1);
  EXPECT_EQ(converted.offset, -7);

  // Sort names have to match exactly. "due", "Interval" with a capital and the empty text are no
  // keys, and they fall back to creation time instead of failing.
  const std::vector<std::pair<std::string, store::CardSortKey>> sort_keys = {
      {"due_date", store::CardSortKey::DueDate},       {"interval", store::CardSortKey::Interval},
      {"ease_factor", store::CardSortKey::EaseFactor}, {"lapses", store::CardSortKey::Lapses},
      {"created_at", store::CardSortKey::CreatedAt},   {"due", store::CardSortKey::CreatedAt},
      {"Interval", store::CardSortKey::CreatedAt},     {"", store::CardSortKey::CreatedAt}};
  for (const auto& [name, key] : sort_keys) {
    SCOPED_TRACE(name);
    FfiSearchFilter filter;
    filter.sort_by = name;
    EXPECT_EQ(to_search_filter(filter).sort_by, key);
  }
}

TEST_F(BulkSearchOperationsTest, TheDefaultFilterPagesEveryCardOfTheUserByCreationTime) {
  // 55 more cards whose ids run against their creation order.
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('X', 'local', 'More');
          WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 55)
          INSERT INTO cards (id, deck_id, front_content, back_content, created_at)
            SELECT printf('k%02d', 56 - i), 'X', 'q', 'a', printf('2026-01-02T00:%02d:00.000Z', i) FROM n;)");
  // The four fixture cards are a day older than the new ones, so they lead the list. Card i is
  // named k(56 - i): the first one created is k55 and the last k01, hence the loop that counts
  // down. Sorting by id would give the reverse.
  Ids in_creation_order = {"a", "b", "c", "d"};
  for (int i = 55; i >= 1; --i) in_creation_order.push_back(fmt::format("k{:02}", i));

  FfiSearchFilter filter;
  filter.flag = -1;
  filter.sort_by = "created_at";
  filter.limit = 50;
  filter.offset = 0;
  // The first page holds a to d and 46 of the new cards, k55 down to k10.
  EXPECT_EQ(search(filter), Ids(in_creation_order.begin(), in_creation_order.begin() + 50));

  filter.sort_by = "due";  // not a key: creation time
  // 59 cards less the 50 skipped leave 9, k09 to k01, so the last page is shorter than the limit.
  filter.offset = 50;
  EXPECT_EQ(search(filter), Ids(in_creation_order.begin() + 50, in_creation_order.end()));

  filter.limit = -1;  // every match after the offset
  filter.offset = 3;
  EXPECT_EQ(search(filter), Ids(in_creation_order.begin() + 3, in_creation_order.end()));

  // The newest card is k01, created at minute 55, and k02 at minute 54 comes next. The limit of 2
  // applies after sorting.
  filter.sort_desc = true;
  filter.limit = 2;
  filter.offset = 0;
  EXPECT_EQ(search(filter), (Ids{"k01", "k02"}));
}

// Another user's cards are never found, whichever criteria are given.
TEST_F(BulkSearchOperationsTest, FindsOnlyTheCardsOfTheUsersDecks) {
  // The foreign card repeats a's texts and carries the shared tag t1, so text, tag, deck and id
  // criteria would all reach it if the owner were not checked.
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('T', 'someone-else', 'Theirs');
          INSERT INTO notes (id, note_type_id, deck_id, field_values) VALUES ('n9', 'nt', 'T', '{}');
          INSERT INTO note_tags (note_id, tag_id) VALUES ('n9', 't1');
          INSERT INTO cards (id, deck_id, note_id, front_content, back_content, card_state, created_at) VALUES
            ('theirs', 'T', 'n9', 'la casa', 'house', 'new', '2026-01-01T00:00:05.000Z');)");
  struct Case {
    const char* name;
    std::function<void(FfiSearchFilter&)> set;
    Ids expected;
  };
  // "text only" and "text and state" run through the full-text search, the others through plain
  // conditions; the owner has to be checked on both ways.
  const std::vector<Case> cases = {
      {"nothing set", [](FfiSearchFilter&) {}, {"a", "b", "c", "d"}},
      {"text only", [](FfiSearchFilter& f) { f.query = "casa"; }, {"a"}},
      {"text and state", [](FfiSearchFilter& f) { f.query = "house is:review"; }, {"a"}},
      {"their deck", [](FfiSearchFilter& f) { f.deck_id = "T"; }, {}},
      {"their card's id",
       [](FfiSearchFilter& f) {
         // Naming a card by id does not get round the owner check: the foreign id is dropped
         // without an error and a is still found.
         f.card_ids = Ids{"theirs", "a"};
       },
       {"a"}},
      {"tag", [](FfiSearchFilter& f) { f.tag_names = {"t1"}; }, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FfiSearchFilter filter;
    c.set(filter);
    EXPECT_EQ(search(filter), c.expected);
  }
  // The same word searched by the other user finds their card. That shows the row can be found by
  // text, so its absence above is due to the owner alone.
  FfiSearchFilter text;
  text.query = "casa";
  auto theirs = db_->search_cards("someone-else", text);
  ASSERT_TRUE(theirs.has_value());
  ASSERT_EQ(theirs->size(), 1u);
  EXPECT_EQ(theirs->front().id, "theirs");
}

// The cluster statistics read only the scheduling figures of their cards;
// they must be what the whole-card search by ids gave, in the same order.
TEST_F(BulkSearchOperationsTest, CardFiguresMatchTheSearchByIdsWithoutTheTexts) {
  // Card e has no due date and is buried, and f is due on the same day as a. This covers a missing
  // date and a tie, which both reads have to order alike.
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('T', 'someone-else', 'Theirs');
          INSERT INTO cards (id, deck_id, front_content, back_content, card_state, created_at) VALUES
            ('theirs', 'T', 'la casa', 'house', 'new', '2026-01-01T00:00:05.000Z');
          INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, buried, lapses,
                             stability, difficulty, created_at) VALUES
            ('e', 'D2', 'x', 'y', 'relearning', NULL, 1, 6, 3.25, 7.5, '2026-01-01T00:00:06.000Z'),
            ('f', 'D2', 'x', 'y', 'review', '2026-03-01', 0, 0, 40.0, 2.0, '2026-01-01T00:00:07.000Z');)");
  // Eight ids in no useful order: "zz" does not exist and "theirs" belongs to another user, which
  // leaves the six expected below.
  const Ids ids = {"f", "theirs", "d", "zz", "a", "c", "e", "b"};
  FfiSearchFilter filter;
  filter.flag = -1;
  filter.card_ids = ids;
  filter.sort_by = "due_date";
  filter.sort_desc = false;
  // Leaves room for every id asked for, so that paging cannot hide a difference between the two
  // reads.
  filter.limit = static_cast<int32_t>(ids.size());
  filter.offset = 0;
  auto searched = db_->search_cards("local", filter);
  auto figures = db_->get_card_figures("local", ids);
  ASSERT_TRUE(searched.has_value()) << searched.error().display();
  ASSERT_TRUE(figures.has_value()) << figures.error().display();
  ASSERT_EQ(figures->size(), 6u);
  // Has to stop the test on a mismatch, because the loop reads both lists by the same index.
  ASSERT_EQ(figures->size(), searched->size());
  for (size_t i = 0; i < searched->size(); ++i) {
    const FfiCard& whole = (*searched)[i];
    SCOPED_TRACE(whole.id);
    const FfiCard& read = (*figures)[i];
    EXPECT_EQ(read.id, whole.id);
    EXPECT_EQ(read.deck_id, whole.deck_id);
    EXPECT_EQ(read.card_state, whole.card_state);
    EXPECT_EQ(read.interval, whole.interval);
    EXPECT_EQ(read.due_date, whole.due_date);
    EXPECT_EQ(read.suspended, whole.suspended);
    EXPECT_EQ(read.buried, whole.buried);
    EXPECT_EQ(read.is_leech, whole.is_leech);
    EXPECT_EQ(read.stability, whole.stability);
    EXPECT_EQ(read.difficulty, whole.difficulty);
    EXPECT_EQ(read.lapses, whole.lapses);
    // The texts are left empty although the cards have them; callers that need the content must
    // use the search.
    EXPECT_TRUE(read.front_content.empty());
    EXPECT_TRUE(read.back_content.empty());
  }
  // An empty list and ids of someone else's cards both give an empty result, not an error.
  EXPECT_TRUE(db_->get_card_figures("local", Ids{}).value().empty());
  EXPECT_TRUE(db_->get_card_figures("someone-else", Ids{"a"}).value().empty());
}

// Each case starts from a fresh filter, so conditions do not pile up. Unless a case sorts, its
// expected ids are in creation order.
TEST_F(BulkSearchOperationsTest, EachCriterionNarrowsTheSearch) {
  struct Case {
    const char* name;
    std::function<void(FfiSearchFilter&)> set;
    Ids expected;
  };
  // Typed text and filter fields treat tags differently: "tag:" looks for the name, ignoring case
  // even for É, while tag_names takes ids. Typed words match from the start of a word, so "pe"
  // finds "perro". "prop:ivl>2" keeps a with 9 and d with 30, but not c, whose interval is exactly
  // 2.
  const std::vector<Case> cases = {
      {"nothing set", [](FfiSearchFilter&) {}, {"a", "b", "c", "d"}},
      {"deck", [](FfiSearchFilter& f) { f.deck_id = "D2"; }, {"d"}},
      {"state", [](FfiSearchFilter& f) { f.card_state = "new"; }, {"b", "d"}},
      {"type", [](FfiSearchFilter& f) { f.card_type = "cloze"; }, {"b"}},
      {"tag ids, cards without a note never match", [](FfiSearchFilter& f) { f.tag_names = {"t1"}; }, {"a", "b", "c"}},
      {"unused tag", [](FfiSearchFilter& f) { f.tag_names = {"t2"}; }, {}},
      {"typed tag name, any letter case",
       [](FfiSearchFilter& f) { f.query = "tag:\"VERBES IRRÉGULIERS\""; },
       {"a", "b", "c"}},
      {"typed tag id is no name", [](FfiSearchFilter& f) { f.query = "tag:t1"; }, {}},
      {"typed unused tag name", [](FfiSearchFilter& f) { f.query = "tag:nouns"; }, {}},
      {"unflagged", [](FfiSearchFilter& f) { f.flag = 0; }, {"b", "d"}},
      {"flag", [](FfiSearchFilter& f) { f.flag = 2; }, {"c"}},
      {"any flag", [](FfiSearchFilter& f) { f.flagged_only = true; }, {"a", "c"}},
      {"bookmarked", [](FfiSearchFilter& f) { f.bookmarked_only = true; }, {"a", "d"}},
      {"suspended", [](FfiSearchFilter& f) { f.suspended_only = true; }, {"b", "d"}},
      {"leech", [](FfiSearchFilter& f) { f.leech_only = true; }, {"c", "d"}},
      {"id list",
       [](FfiSearchFilter& f) {
         // The order of the list does not matter and unknown ids are skipped: d, a, zz comes back
         // as a, d.
         f.card_ids = Ids{"d", "a", "zz"};
       },
       {"a", "d"}},
      {"empty id list matches nothing", [](FfiSearchFilter& f) { f.card_ids = Ids{}; }, {}},
      {"text prefix", [](FfiSearchFilter& f) { f.query = "pe"; }, {"b"}},
      {"text and operator", [](FfiSearchFilter& f) { f.query = "el is:learn"; }, {"c"}},
      {"operator only", [](FfiSearchFilter& f) { f.query = "prop:ivl>2"; }, {"a", "d"}},
      {"punctuation only", [](FfiSearchFilter& f) { f.query = "--"; }, {}},
      {"sort by interval, descending",
       [](FfiSearchFilter& f) {
         // The intervals are 30, 9, 2 and 0 for d, a, c and b.
         f.sort_by = "interval";
         f.sort_desc = true;
       },
       {"d", "a", "c", "b"}},
      {"sort by due date", [](FfiSearchFilter& f) { f.sort_by = "due_date"; }, {"b", "d", "c", "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FfiSearchFilter filter;
    c.set(filter);
    EXPECT_EQ(search(filter), c.expected);
  }
}

TEST_F(BulkSearchOperationsTest, HostileSearchTextIsOnlyEverMatchedAsWords) {
  // Each text would change the statement or the full-text expression if it
  // were pasted in; as bound, quoted words it matches nothing and breaks nothing.
  const std::vector<std::string> hostile = {
      "x' OR '1'='1",
      "\" OR \"\" = \"",
      "casa\"* OR NEAR(el perro)",
      "'); DROP TABLE cards; --",
      "tag:x'); DELETE FROM cards; -- is:due",
      "prop:ivl>=1 OR 1=1",
      "{front_content}: casa",
  };
  for (const auto& query : hostile) {
    SCOPED_TRACE(query);
    FfiSearchFilter filter;
    filter.query = query;
    EXPECT_EQ(search(filter), Ids{});
  }
  // The texts holding DROP and DELETE have been searched by now, and the four fixture cards are
  // all still there.
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 4);
  FfiSearchFilter words;
  // Quotes around a real word do not stop it from matching, so the empty results above do not come
  // from refusing such characters. Both words must occur, which rules out d with "la mesa".
  words.query = "la \"casa\"";
  EXPECT_EQ(search(words), Ids{"a"});
}

TEST_F(BulkSearchOperationsTest, BulkEditsRefuseAnEmptySelectionOrIdBeforeTheLock) {
  // With the lock poisoned, a call that took it before checking its arguments would return the
  // lock error and fail the comparison below.
  poison_database_lock();
  const FfiError bad_ids = FfiError::invalid_input("card_ids cannot be empty or contain empty values");
  // The operations return different things, nothing or a count, so each case reduces its call to
  // the error. It may only be used with arguments that are bound to be refused.
  struct Case {
    const char* name;
    std::function<FfiError(TravikDatabase&, const Ids&)> run;
  };
  const std::vector<Case> cases = {
      {"bulk_delete_cards", [](TravikDatabase& db, const Ids& ids) { return db.bulk_delete_cards(ids).error(); }},
      {"bulk_tag_cards", [](TravikDatabase& db, const Ids& ids) { return db.bulk_tag_cards(ids, "t1").error(); }},
      {"bulk_remove_tag", [](TravikDatabase& db, const Ids& ids) { return db.bulk_remove_tag(ids, "t1").error(); }},
      {"bulk_flag_cards", [](TravikDatabase& db, const Ids& ids) { return db.bulk_flag_cards(ids, 1).error(); }},
      {"bulk_suspend_cards",
       [](TravikDatabase& db, const Ids& ids) { return db.bulk_suspend_cards(ids, true).error(); }},
      {"bulk_suspend", [](TravikDatabase& db, const Ids& ids) { return db.bulk_suspend(ids, false).error(); }},
      {"bulk_move_cards", [](TravikDatabase& db, const Ids& ids) { return db.bulk_move_cards(ids, "D2").error(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(*db_, Ids{}), bad_ids);
    // One empty id refuses the whole list, even though "a" is a valid card.
    EXPECT_EQ(c.run(*db_, Ids{"a", ""}), bad_ids);
  }
  // The target deck and the colour name are also checked before the lock, here with a selection
  // that is itself valid.
  EXPECT_EQ(db_->bulk_move_cards({"a"}, "").error(), FfiError::invalid_input("target_deck_id cannot be empty"));
  EXPECT_EQ(db_->bulk_flag({"a"}, "Red").error().message(),
            "Unknown flag color 'Red'. Expected red/orange/green/blue or null.");

  // Past the checks, the poisoned lock is what fails.
  EXPECT_EQ(db_->bulk_flag({}, std::nullopt).error().message(),
            "Lock error: poisoned lock: another task failed inside");
}

TEST_F(BulkSearchOperationsTest, BulkFlagTakesTheFourColourNamesOrNoneAndNothingElse) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> colours = {
      {"red", "1"}, {"orange", "2"}, {"green", "3"}, {"blue", "4"}, {std::nullopt, "0"}};
  for (const auto& [colour, stored] : colours) {
    SCOPED_TRACE(colour.value_or("none"));
    // Card c is not selected and has to keep its flag 2: for red the three values read "1,1,2,".
    ASSERT_TRUE(db_->bulk_flag({"a", "d"}, colour).has_value());
    EXPECT_EQ(column_of("flag", {"a", "d", "c"}), stored + "," + stored + ",2,");
  }
  // Gives a the known flag 4, so that a refused call that wrote something anyway would be noticed.
  ASSERT_TRUE(db_->bulk_flag({"a"}, "blue").has_value());
  // Colour names are case-sensitive. The empty text is refused like an unknown name; only an
  // absent colour clears the flag to 0.
  for (const std::string bad : {"Red", "", "purple"}) {
    SCOPED_TRACE(bad);
    auto refused = db_->bulk_flag({"a"}, bad);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), FfiError::invalid_input(fmt::format(
                                   "Unknown flag color '{}'. Expected red/orange/green/blue or null.", bad)));
    EXPECT_EQ(column_of("flag", {"a"}), "4,");
  }
  // An empty selection is no error for the colour form.
  EXPECT_TRUE(db_->bulk_flag({}, "red").has_value());
}

// Unlike the colour form, the number form has no range check: 99 and -3 are stored as given. Code
// that reads flags cannot count on 0 to 4.
TEST_F(BulkSearchOperationsTest, BulkFlagCardsStoresAnyNumber) {
  ASSERT_TRUE(db_->bulk_flag_cards({"a", "b"}, 99).has_value());
  ASSERT_TRUE(db_->bulk_flag_cards({"c"}, -3).has_value());
  EXPECT_EQ(column_of("flag", {"a", "b", "c", "d"}), "99,99,-3,0,");
}

TEST_F(BulkSearchOperationsTest, BothSuspendFormsSuspendAndUnsuspend) {
  // b and d start out suspended, so adding a and c gives four ones.
  ASSERT_TRUE(db_->bulk_suspend_cards({"a", "c"}, true).has_value());
  EXPECT_EQ(column_of("suspended", {"a", "b", "c", "d"}), "1,1,1,1,");
  ASSERT_TRUE(db_->bulk_suspend_cards({"a", "b"}, false).has_value());
  EXPECT_EQ(column_of("suspended", {"a", "b", "c", "d"}), "0,0,1,1,");
  // The second form must work in both directions too: it frees c and d, then suspends b again.
  ASSERT_TRUE(db_->bulk_suspend({"c", "d"}, false).has_value());
  ASSERT_TRUE(db_->bulk_suspend({"b"}, true).has_value());
  EXPECT_EQ(column_of("suspended", {"a", "b", "c", "d"}), "0,1,0,0,");
}

TEST_F(BulkSearchOperationsTest, TaggingGoesThroughNotesAndUntaggingCountsLinks) {
  // Tags hang on notes, not cards. a stands for n1 and c for n2, d first gets a note of its own,
  // and the unknown id is skipped, which makes three links. Since b shares n1 with a, it gains the
  // tag as well.
  ASSERT_TRUE(db_->bulk_tag_cards({"a", "c", "d", "missing"}, "t2").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_tags WHERE tag_id = 't2'"), 3);
  // d, made without a note, took one of the tag owner's built-in type, so
  // the tag is not silently left off it.
  EXPECT_EQ(text("SELECT t.name || '/' || t.user_id FROM cards c JOIN notes n ON n.id = c.note_id "
                 "JOIN note_types t ON t.id = n.note_type_id WHERE c.id = 'd'"),
            "Travik Basic/local");
  auto d_tags = db_->get_card_tags("d");
  ASSERT_TRUE(d_tags.has_value());
  ASSERT_EQ(d_tags->size(), 1u);
  EXPECT_EQ(d_tags->front().id, "t2");

  // a and b share n1: one link.
  EXPECT_EQ(db_->bulk_remove_tag({"a", "b"}, "t1"), 1u);
  // The result counts removed links, not cards: n1 has already lost t1, d never had it, and the
  // unknown id adds nothing.
  EXPECT_EQ(db_->bulk_remove_tag({"a", "b", "d", "missing"}, "t1"), 0u);
  EXPECT_EQ(db_->bulk_remove_tag({"a", "c"}, "t2"), 2u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_tags"), 2);  // n2's t1 and d's t2

  // An unknown tag is caught by the foreign key when the link is written. The counts that follow
  // show that the failed call leaves no links or notes behind; the three notes are n1, n2 and the
  // one made for d.
  auto unknown_tag = db_->bulk_tag_cards({"a", "c"}, "no-such-tag");
  ASSERT_FALSE(unknown_tag.has_value());
  EXPECT_EQ(unknown_tag.error(), FfiError::database("FOREIGN KEY constraint failed"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_tags"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 3);
}

TEST_F(BulkSearchOperationsTest, MovingToAMissingDeckMovesNothingAndDeleteTakesReviewsAlong) {
  // A missing target deck is a database error and not "not found". Neither card may have moved
  // after it.
  auto moved = db_->bulk_move_cards({"a", "b"}, "ghost");
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().kind(), FfiError::Kind::Database);
  EXPECT_EQ(column_of("deck_id", {"a", "b"}), "D1,D1,");

  // d is in D2 already; moving it there again is no error.
  ASSERT_TRUE(db_->bulk_move_cards({"a", "d"}, "D2").has_value());
  EXPECT_EQ(column_of("deck_id", {"a", "b", "c", "d"}), "D2,D1,D1,D2,");

  // The review of c serves as the control: deleting a has to remove r1 and leave r2.
  exec("INSERT INTO reviews (id, card_id, rating) VALUES ('r1', 'a', 'good'), ('r2', 'c', 'again')");
  // The unknown id does not stop the deletion of a, so three cards and one review remain.
  ASSERT_TRUE(db_->bulk_delete_cards({"a", "missing"}).has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM cards"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews"), 1);
}

}  // namespace
}  // namespace travik::facade
