/*
 * Runs card searches on a real SQLite store and checks which ids come back, in what order, and by
 * which query plan. The base fixture supplies two decks and helpers that turn a filter or a text
 * into a list of ids. A derived fixture adds a fixed set of flagged, unflagged and undated cards
 * and a helper that asks the planner about the same statement. Expected lists are worked out from
 * those rows, so changing a row means working them out again. The plan tests look for index names
 * and for SQLite's own wording in the plan.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/services/card_search_service.h"
#include "core/store/types/calendar.h"
#include "tests/store/repos/card_test_support.h"
#include "tests/support/time_zone.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using travik::testing::CardStoreTest;
using travik::testing::ids_of;
using travik::testing::sample_card;

class CardSearchTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("d1");
    add_deck("d2");
  }

  void add_text_card(const std::string& id, const std::string& front, const std::string& back = "") const {
    Card card = sample_card(id, "d1");
    card.front_content = front;
    card.back_content = back;
    add_card(card);
  }

  // The local day is read from the clock at the moment of the call, so the result of is:due
  // depends on the time zone in force. A failed search is recorded as a test failure and then
  // yields an empty list, so the caller's own comparison can still run.
  std::vector<std::string> search(const CardSearchFilter& filter) const {
    auto found = CardSearchService(conn()).search(filter, format_date(system_clock()->local_now().date));
    EXPECT_TRUE(found.has_value()) << found.error().display();
    return found ? ids_of(*found) : std::vector<std::string>{};
  }

  // An absent query means no text condition, while a blank one is passed on as text. The value -1
  // lifts the limit, so the default page size cannot hide a match.
  std::vector<std::string> search_text(const std::optional<std::string>& query) const {
    CardSearchFilter filter;
    filter.query = query;
    filter.limit = -1;
    return search(filter);
  }
};

TEST_F(CardSearchTest, TextMatchesWordPrefixesIgnoringCaseAndDiacritics) {
  add_text_card("cafe", "<b>Café</b> au lait");
  add_text_card("plain", "cafeteria menu");
  add_text_card("back", "question", "The CAFE answer");
  add_text_card("hyphen", "a well-known fact");
  add_text_card("other", "tea");

  // The three hits come about differently: cafe matches Café with its accent folded, cafeteria as
  // a prefix, and CAFE on the back in another letter case.
  EXPECT_THAT(search_text("cafe"), UnorderedElementsAre("cafe", "plain", "back"));
  EXPECT_THAT(search_text("CAFÉ"), UnorderedElementsAre("cafe", "plain", "back"));
  EXPECT_THAT(search_text("café au"), ElementsAre("cafe"));
  EXPECT_THAT(search_text("well-kno"), ElementsAre("hyphen"));
  EXPECT_THAT(search_text("known well"), ElementsAre("hyphen"));
}

TEST_F(CardSearchTest, TextWithoutTermsMatchesNothingWhileNoTextMatchesAll) {
  add_text_card("c1", "one");
  add_text_card("c2", "two");

  EXPECT_THAT(search_text(std::nullopt), UnorderedElementsAre("c1", "c2"));
  // These texts hold no searchable term. Treating them like an absent query would show the whole
  // collection.
  for (const char* query : {"   ", "?!.", "\"\""}) EXPECT_THAT(search_text(query), IsEmpty()) << query;
}

TEST_F(CardSearchTest, HostileTextIsOnlyEverSearchedFor) {
  add_text_card("victim", "drop table cards or not near 1");
  // Quotes, a comment mark, full-text operators and a column prefix: each must go through as words
  // to look for, so the search has to succeed, not merely find nothing.
  const char* hostile[] = {
      "x' OR '1'='1",
      "\"); DROP TABLE cards; --",
      "drop* OR NOT table NEAR(cards)",
      "front_content:drop",
  };
  for (const char* query : hostile) {
    auto found = CardSearchService(conn()).search(CardSearchFilter{.query = query},
                                                  format_date(system_clock()->local_now().date));
    EXPECT_TRUE(found.has_value()) << query << ": " << found.error().display();
  }
  // The card holds the six words drop, or, not, table, near and cards, so it is found once OR, NOT
  // and NEAR are taken as words and not as operators.
  EXPECT_THAT(search_text("drop* OR NOT table NEAR(cards)"), ElementsAre("victim"));
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards"), 1);
}

TEST_F(CardSearchTest, TagFilterMatchesCardsWhoseNoteCarriesAnyOfTheTags) {
  add_note("n1", "d1");
  add_note("n2", "d1");
  add_tag("t1");
  add_tag("t2");
  add_tag("t3");
  tag_note("n1", "t1");
  tag_note("n2", "t2");
  Card first = sample_card("first", "d1");
  first.note_id = "n1";
  Card second = sample_card("second", "d1");
  second.note_id = "n2";
  add_card(first);
  add_card(second);
  add_card(sample_card("no-note", "d1"));

  EXPECT_THAT(search(CardSearchFilter{.tag_ids = {"t1", "t2"}}), UnorderedElementsAre("first", "second"));
  // A typed tag is a tag name, whatever its letter case.
  EXPECT_THAT(search(CardSearchFilter{.query = "tag:\"TAG T2\""}), ElementsAre("second"));
  // t2 is the tag's id and not its name, so typing it finds nothing.
  EXPECT_THAT(search(CardSearchFilter{.query = "tag:t2"}), IsEmpty());
  EXPECT_THAT(search(CardSearchFilter{.tag_ids = {"t3"}}), IsEmpty());
  // Each list's values and the criteria between them bind where they belong.
  EXPECT_THAT(search(CardSearchFilter{
                  .tag_ids = {"t1", "t2"}, .deck_id = "d1", .card_ids = std::vector<std::string>{"second", "no-note"}}),
              ElementsAre("second"));
}

// A typed deck is a deck name, whatever its letter case, and takes its
// sub-decks along; a deck whose name only starts the same does not count.
TEST_F(CardSearchTest, DeckOperatorFindsTheNamedDeckAndItsSubDecks) {
  // d2 becomes a sub-deck of d1 by its name alone, through the :: between the parts. Géographies
  // shares the leading letters without that separator.
  exec("UPDATE decks SET name = 'Géographie' WHERE id = 'd1'");
  exec("UPDATE decks SET name = 'Géographie::Europe' WHERE id = 'd2'");
  add_deck("d3");
  exec("UPDATE decks SET name = 'Géographies' WHERE id = 'd3'");
  add_deck("d4");
  exec("UPDATE decks SET name = 'World Capitals' WHERE id = 'd4'");
  add_text_card("top", "Lima");
  add_card(sample_card("sub", "d2"));
  add_card(sample_card("similar", "d3"));
  add_card(sample_card("capital", "d4"));

  EXPECT_THAT(search(CardSearchFilter{.query = "deck:géographie", .limit = -1}), UnorderedElementsAre("top", "sub"));
  EXPECT_THAT(search(CardSearchFilter{.query = "deck:GÉOGRAPHIE::EUROPE", .limit = -1}), ElementsAre("sub"));
  EXPECT_THAT(search(CardSearchFilter{.query = "deck:\"world capitals\"", .limit = -1}), ElementsAre("capital"));
  EXPECT_THAT(search(CardSearchFilter{.query = "deck:Géographie lima", .limit = -1}), ElementsAre("top"));
  EXPECT_THAT(search(CardSearchFilter{.query = "deck:Géo", .limit = -1}), IsEmpty());
  // The space ends the operator, so the deck looked for is x' and the rest is plain text.
  EXPECT_THAT(search(CardSearchFilter{.query = "deck:x' OR 1=1 --", .limit = -1}), IsEmpty());
  EXPECT_THAT(search(CardSearchFilter{.query = "deck:Géographies deck:\"World Capitals\"", .limit = -1}),
              UnorderedElementsAre("similar", "capital"));
}

TEST_F(CardSearchTest, StructuredCriteriaAndOperatorsNarrowTogether) {
  struct Row {
    std::string id;
    std::string deck;
    int32_t interval;
    int32_t is_leech;
    int32_t suspended;
    int32_t flag;
  };
  // hit meets the five criteria below, and the other rows each miss one: short has interval 2
  // against a minimum of 3, active is not suspended, other-deck is in d2. Dropping a criterion
  // from the SQL would therefore add one card to the result.
  const Row rows[] = {
      {"hit", "d1", 5, 1, 1, 2},    {"short", "d1", 2, 1, 1, 2},      {"not-leech", "d1", 5, 0, 1, 2},
      {"active", "d1", 5, 1, 0, 2}, {"other-flag", "d1", 5, 1, 1, 1}, {"other-deck", "d2", 5, 1, 1, 2},
  };
  for (const auto& row : rows) {
    Card card = sample_card(row.id, row.deck);
    card.interval = row.interval;
    card.is_leech = row.is_leech;
    card.suspended = row.suspended;
    card.flag = row.flag;
    add_card(card);
  }

  CardSearchFilter filter{.query = "is:leech is:suspended prop:ivl>=3", .deck_id = "d1", .flag = 2};
  EXPECT_THAT(search(filter), ElementsAre("hit"));
  EXPECT_THAT(search(CardSearchFilter{.card_ids = std::vector<std::string>{"hit", "short"}}),
              UnorderedElementsAre("hit", "short"));
  EXPECT_THAT(search(CardSearchFilter{.deck_id = "d1", .card_ids = std::vector<std::string>{}}), IsEmpty());
}

// Each sort key orders by its own column: the ids come out in a different
// order for every key.
TEST_F(CardSearchTest, SortsByTheChosenColumnInEitherDirection) {
  struct Row {
    std::string id;
    std::string due_date;
    std::string created_at;
    int32_t interval;
    double ease_factor;
    int32_t lapses;
  };
  // The expected orders are read off these columns. For the due dates, b on the 1st, c on the 2nd
  // and a on the 3rd give b, c, a.
  const Row rows[] = {
      {"a", "2026-08-03", "2026-07-02", 1, 2.2, 3},
      {"b", "2026-08-01", "2026-07-03", 2, 2.3, 1},
      {"c", "2026-08-02", "2026-07-01", 3, 2.1, 2},
  };
  for (const auto& row : rows) {
    Card card = sample_card(row.id, "d1");
    card.due_date = row.due_date;
    card.created_at = row.created_at;
    card.interval = row.interval;
    card.ease_factor = row.ease_factor;
    card.lapses = row.lapses;
    add_card(card);
  }
  struct Case {
    CardSortKey key;
    std::vector<std::string> ascending;
  };
  const Case cases[] = {
      {CardSortKey::DueDate, {"b", "c", "a"}},  {CardSortKey::CreatedAt, {"c", "a", "b"}},
      {CardSortKey::Interval, {"a", "b", "c"}}, {CardSortKey::EaseFactor, {"c", "a", "b"}},
      {CardSortKey::Lapses, {"b", "c", "a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(search(CardSearchFilter{.sort_by = c.key}), c.ascending) << static_cast<int>(c.key);
    // No column repeats a value, so descending has to be the exact reverse of ascending.
    std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(search(CardSearchFilter{.sort_by = c.key, .sort_desc = true}), descending) << static_cast<int>(c.key);
  }
}

TEST_F(CardSearchTest, PagesFollowTheDatabaseLimitAndOffsetRules) {
  for (const char* id : {"a", "b", "c", "d", "e"}) {
    Card card = sample_card(id, "d1");
    // The date follows the letter: a is created on 2026-07-01 and e on 2026-07-05, so the pages
    // can be read off the ids.
    card.created_at = std::string("2026-07-0") + static_cast<char>('1' + (id[0] - 'a'));
    add_card(card);
  }
  struct Case {
    int64_t limit;
    int64_t offset;
    std::vector<std::string> ids;
  };
  // A negative limit means no limit and a negative offset counts as 0, as in SQLite itself; -1
  // with offset 3 gives d and e. A limit of 0 gives no rows, and so does an offset of 5, just past
  // the last card.
  const Case cases[] = {
      {2, 0, {"a", "b"}}, {2, 2, {"c", "d"}},  {2, 4, {"e"}},       {2, 5, {}},
      {0, 0, {}},         {-1, 3, {"d", "e"}}, {2, -3, {"a", "b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(search(CardSearchFilter{.limit = c.limit, .offset = c.offset}), c.ids)
        << "limit " << c.limit << " offset " << c.offset;
}

// A text-only search walks the full-text matches; its pages still follow the
// chosen order over the matches alone.
TEST_F(CardSearchTest, TextMatchesArePagedInTheChosenOrder) {
  struct Row {
    std::string id;
    std::string front;
    std::string created_at;
  };
  // In creation order the matches are m4, m3, m1, m2. The pear and the plum are dated before and
  // between them, so cutting pages before matching would leave a page short: the first three rows
  // by date are x1, m4 and m3.
  const Row rows[] = {
      {"m3", "apple pie", "2026-07-03"}, {"x1", "pear", "2026-07-01"}, {"m1", "apple", "2026-07-05"},
      {"m4", "an apple", "2026-07-02"},  {"x2", "plum", "2026-07-04"}, {"m2", "apples", "2026-07-06"},
  };
  for (const auto& row : rows) {
    Card card = sample_card(row.id, "d1");
    card.front_content = row.front;
    card.created_at = row.created_at;
    add_card(card);
  }
  struct Case {
    bool descending;
    int64_t offset;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {false, 0, {"m4", "m3", "m1"}},
      {false, 3, {"m2"}},
      {true, 0, {"m2", "m1", "m3"}},
      {true, 3, {"m4"}},
  };
  for (const auto& c : cases) {
    CardSearchFilter filter{.query = "appl", .sort_desc = c.descending, .limit = 3, .offset = c.offset};
    EXPECT_EQ(search(filter), c.ids) << (c.descending ? "descending" : "ascending") << " from " << c.offset;
  }
}

// is:due means due on or before the learner's local day. With UTC+14 and
// UTC-11, at least one of the two days differs from the UTC day at any hour.
TEST_F(CardSearchTest, IsDueMeansDueByTheLocalDay) {
  struct Zone {
    const char* tz;  // POSIX form: the offset's sign is inverted
    int hours_east;
  };
  for (Zone zone : {Zone{"EAST-14", 14}, Zone{"WEST+11", -11}}) {
    travik::testing::ScopedTimeZone pinned(zone.tz);
    // The expected day is worked out from UTC and the offset, apart from the local_now that
    // search() uses. At 12:00 UTC, for example, UTC+14 already has 02:00 of the next day.
    int64_t now = to_unix_seconds(system_clock()->utc_now());
    CivilDate local_day = from_unix_seconds(now + zone.hours_east * 3600).date;
    std::string today = format_date(local_day);
    // Going through a day number carries the step over the end of a month or year.
    std::string tomorrow = format_date(civil_from_days(days_from_civil(local_day) + 1));
    // The second zone uses the same ids again, so the first zone's cards have to go.
    exec("DELETE FROM cards");
    Card due = sample_card("due-today", "d1");
    due.due_date = today;
    Card later = sample_card("due-tomorrow", "d1");
    later.due_date = tomorrow;
    add_card(due);
    add_card(later);

    EXPECT_THAT(search(CardSearchFilter{.query = "is:due"}), ElementsAre("due-today")) << zone.tz;
  }
}

// Flagged cards have a partial index of their own. The fixture has ties on
// the due date (f2, f3) and on the interval (f1, f2), a card without a due
// date, a negative flag and unflagged cards; rowids follow the insertion order.
class FlaggedSearchTest : public CardSearchTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the notes and cards below go into its decks.
    CardSearchTest::SetUp();
    add_note("n1", "d1");
    add_tag("t1");
    tag_note("n1", "t1");
    struct Line {
      const char* id;
      const char* deck;
      int32_t flag;
      std::optional<std::string> due_date;
      int32_t interval;
      const char* state;
      const char* front;
      bool tagged;
    };
    // The order of these lines is part of the fixture: rowids follow it, and they decide ties such
    // as f2 before f3. The flag of -1 tells flag > 0 apart from flag <> 0. The three tagged cards
    // share note n1, so one link to t1 covers them.
    const Line lines[] = {
        {"f1", "d1", 1, "2026-08-05", 3, "review", "alpha", true},
        {"u1", "d1", 0, "2026-08-01", 1, "review", "alpha", true},
        {"f2", "d2", 4, "2026-08-03", 3, "new", "gamma", false},
        {"neg", "d1", -1, "2026-08-02", 2, "review", "alpha", false},
        {"f3", "d1", 2, "2026-08-03", 7, "review", "alpha beta", true},
        {"f4", "d2", 3, "2026-08-09", 1, "review", "delta", false},
        {"u2", "d2", 0, "2026-08-04", 5, "new", "gamma", false},
        {"f5", "d1", 1, std::nullopt, 9, "new", "epsilon", false},
    };
    for (const auto& line : lines) {
      Card card = sample_card(line.id, line.deck);
      card.flag = line.flag;
      card.due_date = line.due_date;
      card.interval = line.interval;
      card.card_state = line.state;
      card.front_content = line.front;
      if (line.tagged) card.note_id = "n1";
      add_card(card);
    }
  }

  // The planner's account of the statement the search runs, one line per step.
  std::string plan_of(const CardSearchFilter& filter) const {
    // Takes the text from search_sql instead of writing it out, so the plan is that of the built
    // statement. The fixed day makes is:due independent of the clock.
    SearchQuery query = build_search_query(filter, "2026-08-18");
    auto st = conn().prepare("EXPLAIN QUERY PLAN " + search_sql(filter, query));
    EXPECT_TRUE(st.has_value()) << st.error().display();
    if (!st) return {};
    const int n = static_cast<int>(query.params.size());
    for (int i = 0; i < n; ++i) std::visit([&](const auto& value) { st->bind(i + 1, value); }, query.params[i]);
    // The limit and the offset are bound after the filter's own values: with 3 parameters they
    // take positions 4 and 5.
    st->bind(n + 1, filter.limit).bind(n + 2, filter.offset);
    // Column 3 of EXPLAIN QUERY PLAN, counted from 0, holds the readable description of a step.
    auto steps = st->collect<std::string>([](Row& row) { return row.text(3); });
    EXPECT_TRUE(steps.has_value()) << steps.error().display();
    std::string plan;
    // The newline closing each step lets a test look for a whole line and not just a part of one.
    for (const auto& step : steps.value_or(std::vector<std::string>{})) plan += step + "\n";
    return plan;
  }
};

TEST_F(FlaggedSearchTest, FindsTheCardsFlaggedAboveZeroInTheChosenOrderWithTiesByRowid) {
  struct Case {
    CardSortKey key;
    bool descending;
    std::vector<std::string> ids;
  };
  // Worked by hand from the fixture: no due date sorts first; f2 was
  // inserted before f3 and f1 before f2.
  const Case cases[] = {
      {CardSortKey::DueDate, false, {"f5", "f2", "f3", "f1", "f4"}},
      {CardSortKey::DueDate, true, {"f4", "f1", "f3", "f2", "f5"}},
      {CardSortKey::Interval, false, {"f4", "f1", "f2", "f3", "f5"}},
      {CardSortKey::Interval, true, {"f5", "f3", "f1", "f2", "f4"}},
  };
  // Descending turns ties round for the due date, f3 before f2, but not for the interval, where f1
  // stays before f2. The cards with flag 0 or -1 are in none of the lists.
  for (const auto& c : cases) {
    CardSearchFilter filter{.flagged_only = true, .sort_by = c.key, .sort_desc = c.descending};
    EXPECT_EQ(search(filter), c.ids) << static_cast<int>(c.key) << (c.descending ? " descending" : " ascending");
  }
}

// The flagged search reads the partial index, not every card: for the due
// date in the index's own order, for the other keys as the set to sort.
TEST_F(FlaggedSearchTest, ReadsThePartialIndexOfFlaggedCards) {
  const CardSortKey keys[] = {CardSortKey::DueDate, CardSortKey::CreatedAt, CardSortKey::Interval,
                              CardSortKey::EaseFactor, CardSortKey::Lapses};
  for (CardSortKey key : keys) {
    for (bool descending : {false, true}) {
      std::string plan = plan_of(CardSearchFilter{.flagged_only = true, .sort_by = key, .sort_desc = descending});
      EXPECT_NE(plan.find("USING INDEX idx_cards_flagged"), std::string::npos) << plan;
      // TEMP B-TREE is how SQLite reports a separate sort; without it the rows come out of the
      // index already in order.
      if (key == CardSortKey::DueDate) EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    }
  }
  std::string tagged =
      plan_of(CardSearchFilter{.tag_ids = {"t1"}, .flagged_only = true, .sort_by = CardSortKey::DueDate});
  EXPECT_NE(tagged.find("USING INDEX idx_cards_flagged"), std::string::npos) << tagged;
}

// The owner check keeps each search on the index its order or criteria
// need: the browser's first load and is:due walk the due dates, the Flagged
// filter the flagged cards, none sorting the user's whole collection.
TEST_F(FlaggedSearchTest, AUsersSearchWalksTheIndexItsOrderNeeds) {
  struct Case {
    const char* name;
    CardSearchFilter filter;
    const char* index;
    bool sorted;  // a temporary b-tree is expected (the order has no index)
  };
  const Case cases[] = {
      {"no text", {.user_id = "local", .sort_by = CardSortKey::DueDate}, "idx_cards_due", false},
      {"no text, descending",
       {.user_id = "local", .sort_by = CardSortKey::DueDate, .sort_desc = true},
       "idx_cards_due",
       false},
      {"is:due", {.query = "is:due", .user_id = "local", .sort_by = CardSortKey::DueDate}, "idx_cards_due", false},
      {"flagged",
       {.user_id = "local", .flagged_only = true, .sort_by = CardSortKey::DueDate},
       "idx_cards_flagged",
       false},
      {"flagged by interval",
       {.user_id = "local", .flagged_only = true, .sort_by = CardSortKey::Interval, .sort_desc = true},
       "idx_cards_flagged",
       true},
  };
  for (const auto& c : cases) {
    std::string plan = plan_of(c.filter);
    EXPECT_NE(plan.find(std::string("USING INDEX ") + c.index), std::string::npos) << c.name << "\n" << plan;
    // Checked in both directions: a sort has to be absent where the index gives the order and
    // present where it does not, as for the interval.
    EXPECT_EQ(plan.find("TEMP B-TREE") != std::string::npos, c.sorted) << c.name << "\n" << plan;
  }
}

// Suspended cards (is:suspended, the browser's Suspended filter) are found
// without reading every card row, whatever the order: the order's own index
// is walked, or a deck index is scanned for its suspended column and only
// the matching rows are read.
TEST_F(FlaggedSearchTest, TheSuspendedFilterReadsNoUnmatchedCardRow) {
  const CardSortKey keys[] = {CardSortKey::DueDate, CardSortKey::CreatedAt, CardSortKey::Interval,
                              CardSortKey::EaseFactor, CardSortKey::Lapses};
  for (CardSortKey key : keys) {
    const std::string plan =
        plan_of(CardSearchFilter{.user_id = "local", .suspended = true, .sort_by = key, .sort_desc = true});
    // The added newline lets the first step be matched as a whole line too. A line that is just
    // SCAN c means reading the table row by row, while SCAN c USING INDEX goes through an index.
    EXPECT_EQ(("\n" + plan).find("\nSCAN c\n"), std::string::npos) << static_cast<int>(key) << "\n" << plan;
    EXPECT_NE(plan.find("SCAN c USING INDEX"), std::string::npos) << static_cast<int>(key) << "\n" << plan;
  }
}

// Another user's cards never show, whatever plan a search takes: theirs are
// flagged, due, tagged and hold the same words, and sort first by due date
// and interval.
TEST_F(FlaggedSearchTest, AnotherUsersCardsNeverShow) {
  // The second argument names the deck's owner; nothing else set here ties x1 and x2 to that user.
  add_deck("theirs", "someone-else");
  add_note("n9", "theirs");
  tag_note("n9", "t1");
  for (const char* id : {"x1", "x2"}) {
    Card card = sample_card(id, "theirs");
    card.flag = 2;
    card.due_date = "2026-07-01";
    card.interval = 99;
    card.card_state = "review";
    card.front_content = "alpha gamma";
    card.note_id = "n9";
    add_card(card);
  }
  struct Case {
    const char* name;
    CardSearchFilter filter;
    std::vector<std::string> ids;  // worked by hand from the fixture
  };
  // x1 and x2 are due on 2026-07-01 and would stand before u1 in the due-date lists if the owner
  // were not checked. The day 2026-08-04 is inclusive and keeps u2, while f5, without a date,
  // drops out. Where another user's deck or ids are asked for by name, the answer leaves them out
  // without an error.
  const Case cases[] = {
      {"no text by due date",
       {.sort_by = CardSortKey::DueDate, .limit = -1},
       {"f5", "u1", "neg", "f2", "f3", "u2", "f1", "f4"}},
      {"due by a day",
       {.due_before = "2026-08-04", .sort_by = CardSortKey::DueDate, .limit = -1},
       {"u1", "neg", "f2", "f3", "u2"}},
      {"flagged", {.flagged_only = true, .sort_by = CardSortKey::DueDate, .limit = -1}, {"f5", "f2", "f3", "f1", "f4"}},
      {"flagged by interval",
       {.flagged_only = true, .sort_by = CardSortKey::Interval, .sort_desc = true, .limit = -1},
       {"f5", "f3", "f1", "f2", "f4"}},
      {"text", {.query = "gamma", .sort_by = CardSortKey::DueDate, .limit = -1}, {"f2", "u2"}},
      {"text and flag",
       {.query = "alpha", .flagged_only = true, .sort_by = CardSortKey::DueDate, .limit = -1},
       {"f3", "f1"}},
      {"tag", {.tag_ids = {"t1"}, .sort_by = CardSortKey::DueDate, .limit = -1}, {"u1", "f3", "f1"}},
      {"their deck", {.deck_id = "theirs", .limit = -1}, {}},
      {"their ids", {.card_ids = std::vector<std::string>{"x1", "f4", "x2"}, .limit = -1}, {"f4"}},
  };
  for (const auto& c : cases) {
    CardSearchFilter filter = c.filter;
    filter.user_id = "local";
    EXPECT_EQ(search(filter), c.ids) << c.name;
  }
  // The same cards do come back for their owner, so their absence above is due to the owner check
  // and not to the data.
  EXPECT_EQ(search(CardSearchFilter{.user_id = "someone-else", .flagged_only = true, .sort_by = CardSortKey::DueDate}),
            (std::vector<std::string>{"x1", "x2"}));
}

// Every flagged search gives the same page with the index as with a scan of
// every card.
// A user's search by a long list of ids looks the ids up: walking the user's
// decks instead reads every card they hold to test it against the list.
TEST_F(FlaggedSearchTest, ALongListOfIdsIsLookedUpNotTestedCardByCard) {
  std::vector<std::string> ids;
  for (int i = 0; i < 5000; ++i) ids.push_back("card-" + std::to_string(i));
  std::string plan = plan_of(CardSearchFilter{.user_id = "local", .card_ids = ids, .sort_by = CardSortKey::DueDate});
  // SQLite gives this name to the index behind the first unique or primary key constraint of
  // cards, and (id=?) shows that ids are sought in it.
  EXPECT_NE(plan.find("sqlite_autoindex_cards_1 (id=?)"), std::string::npos) << plan;
}

TEST_F(FlaggedSearchTest, GivesTheSameCardsWithAndWithoutTheIndex) {
  std::vector<CardSearchFilter> filters;
  const CardSortKey keys[] = {CardSortKey::DueDate, CardSortKey::CreatedAt, CardSortKey::Interval,
                              CardSortKey::EaseFactor, CardSortKey::Lapses};
  for (CardSortKey key : keys) {
    for (bool descending : {false, true}) {
      filters.push_back({.flagged_only = true, .sort_by = key, .sort_desc = descending, .limit = -1});
      // A short page from offset 1 also catches ties that are settled differently, since they can
      // cross its edge.
      filters.push_back({.flagged_only = true, .sort_by = key, .sort_desc = descending, .limit = 2, .offset = 1});
    }
  }
  filters.push_back({.query = "alpha", .flagged_only = true, .sort_by = CardSortKey::DueDate, .limit = -1});
  filters.push_back({.tag_ids = {"t1"}, .flagged_only = true, .sort_by = CardSortKey::Interval, .limit = -1});
  filters.push_back({.deck_id = "d2", .flagged_only = true, .sort_by = CardSortKey::DueDate, .limit = -1});
  filters.push_back({.card_state = "review", .flagged_only = true, .sort_by = CardSortKey::Lapses, .limit = -1});

  // Filled completely before the index is dropped, as the two passes compare the same filters with
  // and without it.
  std::vector<std::vector<std::string>> indexed;
  for (const auto& filter : filters) indexed.push_back(search(filter));
  exec("DROP INDEX idx_cards_flagged");
  for (size_t i = 0; i < filters.size(); ++i) {
    // If the index were still in use, the comparison would set a plan against itself.
    ASSERT_EQ(plan_of(filters[i]).find("idx_cards_flagged"), std::string::npos);
    EXPECT_EQ(search(filters[i]), indexed[i]) << "case " << i;
  }
  // Two equal lists could both be wrong. This pins the first filter, due date ascending without a
  // limit, to the order worked out by hand.
  EXPECT_EQ(indexed[0], (std::vector<std::string>{"f5", "f2", "f3", "f1", "f4"}));
}

TEST_F(CardSearchTest, AnUnreadableMatchFailsTheSearch) {
  add_text_card("c1", "broken");
  // The row still matches the text but can no longer be read as a card. The search then fails as a
  // whole and names the column, rather than leaving the card out of the result.
  exec("UPDATE cards SET card_type = NULL");

  auto found = CardSearchService(conn()).search(CardSearchFilter{.query = "broken"}, "2026-08-18");
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error(), TravikError::database("Invalid column type Null at index: 4, name: card_type"));
}

}  // namespace
}  // namespace travik::store
