/*
 * Checks how a typed card search is cut into tokens and how the operators among them turn into
 * structured criteria. White space outside quotes separates tokens and the quotes themselves
 * vanish; a recognised token then leaves the query text and sets its field, and the remaining
 * tokens are joined again with single spaces. The tests of criteria compare whole filters, so a
 * stray change to another field shows up too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/store/services/card_search_operators.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kToday = "2026-08-18";

TEST(SearchTokenizerTest, SplitsAtUnicodeWhiteSpaceOutsideQuotes) {
  struct Case {
    std::string query;
    std::vector<std::string> tokens;
  };
  // Quotes join instead of separating: a""b is one token, ab. A quoted pair on its own still makes
  // an empty token, and an unclosed quote runs to the end of the text.
  const Case cases[] = {
      {"alpha beta", {"alpha", "beta"}},
      {"  alpha\t\nbeta  ", {"alpha", "beta"}},
      {"a\u00A0b\u3000c\u2028d", {"a", "b", "c", "d"}},  // no-break, ideographic, line separator
      {"\"two words\" three", {"two words", "three"}},
      {"tag:\"my tag\"", {"tag:my tag"}},
      {"a\"\"b", {"ab"}},
      {"\"\"", {""}},
      {"x \"\" y", {"x", "", "y"}},
      {"\"unclosed quote", {"unclosed quote"}},
      {"   ", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokenize_search_query(c.query), c.tokens) << c.query;
}

// One query and what lifting its operators must leave in the filter.
struct LiftCase {
  std::string query;
  // Criteria set before lifting. They are applied to the input and to the expected filter alike,
  // so expect has to state just what lifting changes.
  std::function<void(CardSearchFilter&)> preset;
  std::function<void(CardSearchFilter&)> expect;
};

CardSearchFilter lifted(const LiftCase& c) {
  CardSearchFilter filter;
  filter.query = c.query;
  if (c.preset) c.preset(filter);
  return lift_search_operators(filter, kToday);
}

TEST(SearchOperatorsTest, OperatorsBecomeCriteriaAndLeaveTheirText) {
  auto none = [](CardSearchFilter&) {};
  // A strict comparison becomes an inclusive whole-number bound: >5 sets a minimum of 6 and <-3 a
  // maximum of -4. When a bound is given twice the later one wins, and it also replaces a preset
  // one, 40 giving way to 2. Tags add up instead. Quoting a whole operator does not turn it into
  // text, as the quotes are gone once the query is tokenized.
  const LiftCase cases[] = {
      {"is:new tag:X", none,
       [](auto& f) {
         f.query.reset();
         f.card_state = "new";
         f.tag_names = {"X"};
       }},
      {"is:learn", none, [](auto& f) { f.query.reset(), f.card_state = "learning"; }},
      {"is:learning", none, [](auto& f) { f.query.reset(), f.card_state = "learning"; }},
      {"is:review", none, [](auto& f) { f.query.reset(), f.card_state = "review"; }},
      {"is:due", none, [](auto& f) { f.query.reset(), f.due_before = "2026-08-18"; }},
      {"is:leech", none, [](auto& f) { f.query.reset(), f.is_leech = true; }},
      {"is:suspended", none, [](auto& f) { f.query.reset(), f.suspended = true; }},
      {"tag:a word tag:b", none,
       [](auto& f) {
         f.query = "word";
         f.tag_names = {"a", "b"};
       }},
      {"deck:\"World Capitals\" word", none,
       [](auto& f) {
         f.query = "word";
         f.deck_names = {"World Capitals"};
       }},
      {"\"is:new\"", none, [](auto& f) { f.query.reset(), f.card_state = "new"; }},
      {"prop:ivl>5", none, [](auto& f) { f.query.reset(), f.interval_min = 6; }},
      {"prop:ivl<5", none, [](auto& f) { f.query.reset(), f.interval_max = 4; }},
      {"prop:ivl=5", none, [](auto& f) { f.query.reset(), f.interval_min = 5, f.interval_max = 5; }},
      {"prop:ivl>=5", none, [](auto& f) { f.query.reset(), f.interval_min = 5; }},
      {"prop:ivl<=5", none, [](auto& f) { f.query.reset(), f.interval_max = 5; }},
      {"prop:ivl>+7", none, [](auto& f) { f.query.reset(), f.interval_min = 8; }},
      {"prop:ivl<-3", none, [](auto& f) { f.query.reset(), f.interval_max = -4; }},
      {"prop:ivl>5 prop:ivl>9", none, [](auto& f) { f.query.reset(), f.interval_min = 10; }},
      {"prop:ivl>=2", [](auto& f) { f.interval_min = 40; }, [](auto& f) { f.query.reset(), f.interval_min = 2; }},
  };
  for (const auto& c : cases) {
    CardSearchFilter expected;
    expected.query = c.query;
    if (c.preset) c.preset(expected);
    c.expect(expected);
    EXPECT_EQ(lifted(c), expected) << c.query;
  }
}

TEST(SearchOperatorsTest, IsOperatorsNeverOverrideCriteriaAlreadySet) {
  CardSearchFilter filter;
  filter.query = "is:new is:due is:leech is:suspended";
  filter.card_state = "review";
  filter.due_before = "2026-01-01";
  // False is a criterion in its own right, not an unset one, so is:leech may not turn it to true.
  filter.is_leech = false;
  filter.suspended = false;

  CardSearchFilter result = lift_search_operators(filter, kToday);

  CardSearchFilter expected = filter;
  expected.query.reset();
  EXPECT_EQ(result, expected);
}

TEST(SearchOperatorsTest, MalformedOperatorsStayPlainText) {
  // Prefixes are matched with their letter case, and a number may carry one sign and has to fit
  // its type, which the long run of nines does not. In the last entry the space splits off the 5,
  // so neither token is a complete operator.
  const std::string plain[] = {
      "IS:NEW",     "Tag:x",       "tag:",      "is:buried",    "prop:ivl>=x",
      "prop:ivl>",  "prop:ivl",    "prop:ivl5", "prop:ivl>+-5", "prop:ivl>99999999999999999999",
      "prop:due>5", "prop:ivl> 5",
  };
  for (const auto& query : plain) {
    CardSearchFilter filter;
    filter.query = query;
    CardSearchFilter result = lift_search_operators(filter, kToday);
    // Whatever stays text keeps its words; nothing structured is set.
    CardSearchFilter expected;
    expected.query = query;
    EXPECT_EQ(result, expected) << query;
  }
}

TEST(SearchOperatorsTest, PlainTextIsRejoinedTrimmedOrPutBackWhenNothingWasLifted) {
  struct Case {
    std::optional<std::string> query;
    std::optional<std::string> remaining;
  };
  // The remaining text is absent when operators were lifted and nothing else is left, but the
  // original comes back when nothing was lifted. That keeps a blank query distinct from no query
  // at all: the first matches nothing, the second everything.
  const Case cases[] = {
      {"  hello   world  ", "hello world"},
      {"\"two  words\"  three", "two  words three"},
      {"is:new   ", std::nullopt},
      {"is:new \"\"", std::nullopt},
      {"   ", "   "},
      {"\"\"", "\"\""},
      {"...", "..."},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    CardSearchFilter filter;
    filter.query = c.query;
    EXPECT_EQ(lift_search_operators(filter, kToday).query, c.remaining) << c.query.value_or("(absent)");
  }
}

}  // namespace
}  // namespace travik::store
