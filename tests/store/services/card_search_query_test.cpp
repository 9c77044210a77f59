/*
 * Pins the SQL that a search filter is turned into, as text and bound values, without running it.
 * The builder first lifts operators out of the query, then returns a FROM clause, a WHERE clause
 * and the parameters in binding order. Placeholder numbers and parameter positions have to agree,
 * which is why the tests compare full strings and full lists. What is chosen for FROM follows from
 * the criteria: tags bring in the notes, and text on its own puts the full-text table first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/services/card_search_service.h"
#include "tests/support/test_instants.h"

namespace travik::store {
namespace {

using travik::testing::kOverviewTestDay;

std::vector<SearchValue> texts(std::initializer_list<const char*> values) {
  std::vector<SearchValue> params;
  for (const char* value : values) params.emplace_back(std::string(value));
  return params;
}

TEST(SearchQueryTest, NumbersPlaceholdersInConditionOrderWithTheTagJoinFirst) {
  CardSearchFilter filter;
  filter.query = "is:new tag:T1 café";
  filter.deck_id = "D";

  SearchQuery query = build_search_query(filter, kOverviewTestDay);

  EXPECT_EQ(query.from, "cards c INNER JOIN notes n ON c.note_id = n.id");
  // The tag list uses a bare ?, to which SQLite gives the number after the highest one so far.
  // Standing first, it takes 1, so the deck continues at ?2. The typed T1 is bound in lower case
  // to match unicode_lower on the column.
  EXPECT_EQ(query.where,
            " WHERE EXISTS (SELECT 1 FROM note_tags nt JOIN tags t ON t.id = nt.tag_id"
            " WHERE nt.note_id = n.id AND unicode_lower(t.name) IN (?))"
            " AND c.deck_id = ?2 AND c.card_state = ?3"
            " AND c.rowid IN (SELECT rowid FROM cards_fts WHERE cards_fts MATCH ?4)");
  EXPECT_EQ(query.params, texts({"t1", "D", "new", "\"café\"*"}));
}

TEST(SearchQueryTest, EveryStructuredCriterionAddsItsBoundCondition) {
  CardSearchFilter filter;
  filter.tag_ids = {"t1", "t2"};
  filter.deck_id = "D";
  filter.card_state = "review";
  filter.card_type = "cloze";
  filter.flag = 3;
  filter.bookmarked = true;
  filter.suspended = false;
  filter.buried = true;
  filter.is_leech = false;
  filter.interval_min = 2;
  filter.interval_max = 30;
  filter.due_before = "2026-09-01";
  filter.due_after = "2026-08-01";
  filter.created_before = "2026-07-01T00:00:00.000Z";
  filter.created_after = "2026-06-01T00:00:00.000Z";
  filter.card_ids = std::vector<std::string>{"a", "b"};

  SearchQuery query = build_search_query(filter, kOverviewTestDay);

  // The two tag placeholders take 1 and 2, the numbered ones run from ?3 to ?16, and the bare ones
  // of the id list come last and so take 17 and 18. unlikely() is a hint to the planner and does
  // not change which rows match.
  EXPECT_EQ(query.where,
            " WHERE EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = n.id AND nt.tag_id IN (?, ?))"
            " AND c.deck_id = ?3 AND c.card_state = ?4 AND c.card_type = ?5 AND c.flag = ?6"
            " AND c.bookmarked = ?7 AND unlikely(c.suspended = ?8) AND c.buried = ?9 AND c.is_leech = ?10"
            " AND c.interval >= ?11 AND c.interval <= ?12 AND c.due_date <= ?13 AND c.due_date >= ?14"
            " AND c.created_at <= ?15 AND c.created_at >= ?16 AND c.id IN (?, ?)");
  // True and false are bound as 1 and 0. A false criterion still has its condition, asking for
  // cards without the property.
  std::vector<SearchValue> expected = {std::string("t1"),
                                       std::string("t2"),
                                       std::string("D"),
                                       std::string("review"),
                                       std::string("cloze"),
                                       int64_t{3},
                                       int64_t{1},
                                       int64_t{0},
                                       int64_t{1},
                                       int64_t{0},
                                       int64_t{2},
                                       int64_t{30},
                                       std::string("2026-09-01"),
                                       std::string("2026-08-01"),
                                       std::string("2026-07-01T00:00:00.000Z"),
                                       std::string("2026-06-01T00:00:00.000Z"),
                                       std::string("a"),
                                       std::string("b")};
  EXPECT_EQ(query.params, expected);
}

TEST(SearchQueryTest, NoCriteriaGiveNoWhereAndAnEmptyIdListMatchesNothing) {
  CardSearchFilter filter;
  SearchQuery open = build_search_query(filter, kOverviewTestDay);
  EXPECT_EQ(open.from, "cards c");
  EXPECT_EQ(open.where, "");
  EXPECT_TRUE(open.params.empty());

  // An id list that is present but empty asks for none of the cards, unlike an absent list, which
  // asks nothing. It becomes 1=0 and takes no placeholder; flag 0 likewise is a real criterion.
  filter.card_ids = std::vector<std::string>{};
  filter.flag = 0;
  SearchQuery closed = build_search_query(filter, kOverviewTestDay);
  EXPECT_EQ(closed.where, " WHERE c.flag = ?1 AND 1=0");
}

TEST(SearchQueryTest, FreeTextBecomesQuotedPrefixTermsOnly) {
  struct Case {
    std::string query;
    std::string expression;  // empty: the text holds no term and matches nothing
  };
  // Runs of letters and numbers become terms and other characters separate them. Inside quotes OR
  // and NEAR are plain words to the full-text parser, and the star after the closing quote asks
  // for a prefix match.
  const Case cases[] = {
      {"well-known", "\"well\"* \"known\"*"},
      {"snake_case x2", "\"snake\"* \"case\"* \"x2\"*"},
      {"x\" OR 1=1 --) ; DROP TABLE cards", "\"x\"* \"OR\"* \"1\"* \"1\"* \"DROP\"* \"TABLE\"* \"cards\"*"},
      {"NEAR(a b) c*", "\"NEAR\"* \"a\"* \"b\"* \"c\"*"},
      {"日本語 Ωμέγα ½", "\"日本語\"* \"Ωμέγα\"* \"½\"*"},
      {"   ", ""},
      {"?!.,;:-", ""},
      {"\"\"", ""},
  };
  for (const auto& c : cases) {
    CardSearchFilter filter;
    filter.query = c.query;
    SearchQuery query = build_search_query(filter, kOverviewTestDay);
    if (c.expression.empty()) {
      EXPECT_EQ(query.where, " WHERE 1=0") << c.query;
      EXPECT_TRUE(query.params.empty()) << c.query;
    } else {
      // SQLite keeps the table order of a CROSS JOIN, so the matches form the outer loop and the
      // cards are fetched by rowid.
      EXPECT_EQ(query.from, "cards_fts f CROSS JOIN cards c ON c.rowid = f.rowid") << c.query;
      EXPECT_EQ(query.where, " WHERE f.cards_fts MATCH ?1") << c.query;
      EXPECT_EQ(query.params, std::vector<SearchValue>{c.expression}) << c.query;
    }
  }
}

// Only text alone walks the full-text matches; with any other criterion the
// matches are a set the other conditions are checked against.
TEST(SearchQueryTest, TextWithOtherCriteriaIsASetOfMatches) {
  CardSearchFilter filter;
  filter.query = "is:review café";
  SearchQuery query = build_search_query(filter, kOverviewTestDay);
  EXPECT_EQ(query.from, "cards c");
  EXPECT_EQ(query.where,
            " WHERE c.card_state = ?1 AND c.rowid IN (SELECT rowid FROM cards_fts WHERE cards_fts MATCH ?2)");
  EXPECT_EQ(query.params, texts({"review", "\"café\"*"}));
}

TEST(SearchQueryTest, OperatorsWithoutTextLeaveNoTextCondition) {
  CardSearchFilter filter;
  filter.query = "is:new tag:X";
  SearchQuery query = build_search_query(filter, kOverviewTestDay);
  EXPECT_EQ(query.where.find("cards_fts"), std::string::npos) << query.where;
  // The tag value comes first although is:new was typed first: the order of the conditions
  // decides, not that of the words.
  EXPECT_EQ(query.params, texts({"x", "new"}));
}

}  // namespace
}  // namespace travik::store
