/*
 * Checks how a flat list of decks, linked by parent ids, becomes the indented rows of a tree.
 * Small builders make the decks, rows_of runs visible_deck_rows with one fixed comparator, and
 * shown cuts the rows down to id and depth, so a single comparison covers both order and nesting.
 * Other cases read the rows directly, for the totals a folder gathers from the decks below it.
 * display_name and descendants_of are tested on their own, the latter also on a parent loop.
 */
#include "app/features/dashboard/deck_list_rows.h"

#include <gtest/gtest.h>

#include <cctype>

namespace travik::features::dashboard {
namespace {

// ASCII without regard to case: enough to tell "a" from "B" here; the
// application passes the user's locale.
int ascii_case_insensitive(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast.
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  // With a common prefix the shorter name sorts first: "a" against "ab" gives 1 - 2 = -1. Only
  // names equal apart from case give 0.
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

DashboardDeck deck(std::string id, std::string name, std::string parent = {}, int64_t cards = 0, double mastery = 0) {
  DashboardDeck d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.parent_id = std::move(parent);
  d.card_count = cards;
  d.mastery_pct = mastery;
  return d;
}

struct Shown {
  std::string id;
  int depth;
  // Lets EXPECT_EQ compare whole vectors, so a row that is missing, extra or out of place fails
  // the test.
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const std::vector<DeckTreeRow>& rows) {
  std::vector<Shown> out;
  for (const auto& row : rows) out.push_back({row.deck.id, row.depth});
  return out;
}

std::vector<DeckTreeRow> rows_of(const std::vector<DashboardDeck>& decks, const std::set<std::string>& collapsed = {}) {
  return visible_deck_rows(decks, collapsed, ascii_case_insensitive);
}

TEST(DisplayName, IsTheLastSegment) {
  EXPECT_EQ(display_name(deck("1", "Languages::Spanish")), "Spanish");
  EXPECT_EQ(display_name(deck("1", "a::b::c")), "c");
  // A trailing separator leaves an empty last segment; the name does not fall back to "Verbs".
  EXPECT_EQ(display_name(deck("1", "Verbs::")), "");
  EXPECT_EQ(display_name(deck("1", "Plain")), "Plain");
}

TEST(DeckListRows, OrdersSiblingsByDisplayNameWithoutCaseAndNestsChildren) {
  // In plain byte order "B" (66) comes before "a" (97), so a, b, c can only come from the
  // comparator. Spanish is listed before French to show that children are sorted too.
  const std::vector<DashboardDeck> decks = {deck("b", "B"),
                                            deck("lang", "Languages"),
                                            deck("a", "a"),
                                            deck("c", "C"),
                                            deck("es", "Languages::Spanish", "lang"),
                                            deck("fr", "Languages::French", "lang")};
  EXPECT_EQ(shown(rows_of(decks)),
            (std::vector<Shown>{{"a", 0}, {"b", 0}, {"c", 0}, {"lang", 0}, {"fr", 1}, {"es", 1}}));
  EXPECT_TRUE(rows_of({}).empty());
}

TEST(DeckListRows, EqualNamesKeepTheFacadeOrder) {
  // All three names compare as 0. The ids are out of order on purpose: a tie broken by id would
  // give 1, 2, 3.
  const std::vector<DashboardDeck> decks = {deck("2", "Same"), deck("1", "same"), deck("3", "SAME")};
  EXPECT_EQ(shown(rows_of(decks)), (std::vector<Shown>{{"2", 0}, {"1", 0}, {"3", 0}}));
}

TEST(DeckListRows, OrphansAreRootsAndCyclesAreHidden) {
  // The parent "gone" is not in the list, so the orphan moves up to depth 0. The parents of x, y
  // and self do exist but never lead to a root, so no walk down from the roots meets them.
  const std::vector<DashboardDeck> decks = {deck("orphan", "Orphan", "gone"), deck("x", "X", "y"), deck("y", "Y", "x"),
                                            deck("self", "Self", "self")};
  EXPECT_EQ(shown(rows_of(decks)), (std::vector<Shown>{{"orphan", 0}}));
}

TEST(DeckListRows, FolderRowsCarrySubtreeTotalsWithCardWeightedMastery) {
  // Folder 10 cards at 50 %, child 30 at 90 %: (10*50 + 30*90) / 40 = 80.
  std::vector<DashboardDeck> decks = {deck("f", "Folder", "", 10, 50), deck("c", "Folder::Child", "f", 30, 90)};
  // Set after building because deck() has no arguments for these fields. Expected sums for the
  // folder: due 1 + 4 = 5, review due 0 + 3 = 3, minutes 2 + 5 = 7.
  decks[0].due_count = 1;
  decks[1].due_count = 4;
  decks[1].review_due_count = 3;
  decks[0].est_minutes = 2;
  decks[1].est_minutes = 5;
  const auto rows = rows_of(decks);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].has_children);
  EXPECT_EQ(rows[0].deck.card_count, 40);
  EXPECT_DOUBLE_EQ(rows[0].deck.mastery_pct, 80);
  EXPECT_EQ(rows[0].deck.due_count, 5);
  EXPECT_EQ(rows[0].deck.review_due_count, 3);
  EXPECT_EQ(rows[0].deck.est_minutes, 7);
  EXPECT_EQ(rows[0].deck.name, "Folder");
  EXPECT_FALSE(rows[1].has_children);
  // A deck without children passes through unchanged; only the folder's row differs from its
  // input.
  EXPECT_EQ(rows[1].deck, decks[1]);
}

TEST(DeckListRows, EmptySubtreeKeepsTheFolderOwnMastery) {
  // With no cards in the subtree the weighted mean would be 0 / 0, so the folder's own 37 stands
  // and the child's 90 has no say.
  const auto rows = rows_of({deck("f", "F", "", 0, 37), deck("c", "F::C", "f", 0, 90)});
  EXPECT_DOUBLE_EQ(rows[0].deck.mastery_pct, 37);
}

TEST(DeckListRows, CollapsingHidesEveryDescendantButKeepsTheTotals) {
  const std::vector<DashboardDeck> decks = {deck("f", "F", "", 1), deck("c", "F::C", "f", 2),
                                            deck("g", "F::C::G", "c", 4), deck("z", "Z")};
  EXPECT_EQ(shown(rows_of(decks)), (std::vector<Shown>{{"f", 0}, {"c", 1}, {"g", 2}, {"z", 0}}));
  // Only f is collapsed, yet g, two levels down, goes as well. An id that matches no deck has no
  // effect.
  const auto collapsed = rows_of(decks, {"f", "no-such-deck"});
  EXPECT_EQ(shown(collapsed), (std::vector<Shown>{{"f", 0}, {"z", 0}}));
  EXPECT_TRUE(collapsed[0].has_children);
  // 1 + 2 + 4 = 7: the totals include the rows that are hidden.
  EXPECT_EQ(collapsed[0].deck.card_count, 7);
}

TEST(DeckListRows, DescendantsReachEveryLevelOnce) {
  const std::vector<DashboardDeck> decks = {deck("f", "F"), deck("a", "F::A", "f"), deck("b", "F::B", "f"),
                                            deck("a1", "F::A::1", "a"), deck("other", "Other")};
  // Collected in a set so that the check does not depend on the order of the walk.
  std::set<std::string> ids;
  for (const auto* d : descendants_of(decks, "f")) ids.insert(d->id);
  EXPECT_EQ(ids, (std::set<std::string>{"a", "b", "a1"}));
  EXPECT_TRUE(descendants_of(decks, "missing").empty());
  // From x the walk reaches y, whose child is x again. It must stop there and leave the starting
  // deck out, which gives 1.
  const std::vector<DashboardDeck> loop = {deck("x", "X", "y"), deck("y", "Y", "x")};
  EXPECT_EQ(descendants_of(loop, "x").size(), 1u);
}

}  // namespace
}  // namespace travik::features::dashboard
