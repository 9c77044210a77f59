/*
 * Checks the deck tree built from a flat list in which each deck names its parent by id: the
 * subtree of a deck, the rows in tree order, and the places a deck or cards can move to. The tests
 * pass TreeDeck lists through deck_nodes, and tree_lines turns the resulting rows back into
 * indented ids. The last test reads the finished rows of the move sheet instead. Missing parents,
 * cycles, self-parents and repeated ids run through the tables, because the listings treat them
 * differently.
 */
#include "app/ui/decks/deck_tree.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/ui/decks/move_sheet_rows.h"

namespace travik::ui {
namespace {

// An empty parent_id makes a root. The name may hold the whole path joined by "::", but the place
// in the tree comes from parent_id.
struct TreeDeck {
  std::string id, name, parent_id;
};
using Lines = std::vector<std::string>;

// The order handed to the tree functions: negative, zero or positive, as string compare gives it.
// The cast to unsigned char is needed because tolower is undefined for negative char values.
int ignoring_case(std::string_view a, std::string_view b) {
  std::string x(a), y(b);
  for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return x.compare(y);
}

// A listing of `decks` and the rows it should give.
struct TreeCase {
  const char* name;
  std::vector<TreeDeck> decks;
  Lines expected;
};

// Each row as "<depth spaces><id>", so a table reads like the tree.
Lines tree_lines(const std::vector<TreeDeck>& decks, const std::vector<DeckTreeRow>& rows) {
  // Each row's index is a position in the list that deck_nodes was given, so `decks` must be that
  // same list in the same order. A row of depth 2 for "verbs" prints as two spaces and the id.
  Lines lines;
  for (const auto& row : rows) lines.push_back(std::string(size_t(row.depth), ' ') + decks[row.index].id);
  return lines;
}

// Languages > (Spanish > Verbs, French), art, and an orphan whose parent
// is gone.
const std::vector<TreeDeck> kLanguages = {
    {"lang", "Languages", ""},
    {"es", "Languages::Spanish", "lang"},
    {"verbs", "Languages::Spanish::Verbs", "es"},
    {"fr", "Languages::French", "lang"},
    {"art", "art", ""},
    {"orphan", "Orphan", "gone"},
};

TEST(DeckTree, TheSubtreeIsTheDeckAndEverythingBelowIt) {
  // x and y name each other as parent and z hangs below x. From x the walk takes y and z, then
  // meets x again below y and must stop there.
  const std::vector<TreeDeck> looped = {{"x", "X", "y"}, {"y", "Y", "x"}, {"z", "Z", "x"}};
  struct Case {
    const char* name;
    // Held by reference, so the lists must outlive the table; both are named objects that do.
    const std::vector<TreeDeck>& decks;
    const char* deck;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"a root with two levels below", kLanguages, "lang", {"lang", "es", "verbs", "fr"}},
      {"a middle deck", kLanguages, "es", {"es", "verbs"}},
      {"a leaf", kLanguages, "verbs", {"verbs"}},
      {"an id no deck has, with a deck naming it", kLanguages, "gone", {"gone", "orphan"}},
      {"a cycle ends where it closes", looped, "x", {"x", "y", "z"}},
  };
  // The result is a set, so only membership is checked here, not order. The id asked for is in the
  // result even when no deck has it.
  for (const auto& c : cases) EXPECT_EQ(subtree_ids(deck_nodes(c.decks), c.deck), c.expected) << c.name;
}

TEST(DeckTree, TheTreeListsEveryDeckARootReachesOnce) {
  // Siblings are sorted by name with the given comparison: "art" comes before "Languages", which a
  // plain byte order would reverse, and French comes before Spanish although it is listed later.
  // "Same" and "same" compare as equal, so the sort must be stable to keep "2" ahead of "1".
  const TreeCase cases[] = {
      {"children under their parent, an orphan at the top",
       kLanguages,
       {"art", "lang", " fr", " es", "  verbs", "orphan"}},
      {"a cycle and a deck naming itself have no root",
       {{"k", "Kept", ""}, {"x", "X", "y"}, {"y", "Y", "x"}, {"self", "Self", "self"}},
       {"k"}},
      {"equal names keep their order", {{"2", "Same", ""}, {"1", "same", ""}}, {"2", "1"}},
      {"a repeated id is listed once", {{"d", "Deck", ""}, {"d", "Deck", ""}}, {"d"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tree_lines(c.decks, deck_tree_rows(deck_nodes(c.decks), ignoring_case)), c.expected) << c.name;
  }
}

TEST(DeckTree, ADeckMovesAnywhereButIntoItselfOrBelowIt) {
  const std::vector<TreeDeck> cycle = {
      {"m", "Moving", ""}, {"x", "X", "y"}, {"y", "Y", "x"}, {"self", "Self", "self"}, {"k", "Kept", ""}};
  const std::vector<TreeDeck> repeated = {{"m", "Moving", ""}, {"d", "Deck", ""}, {"d", "Deck", ""}};
  const std::vector<TreeDeck> alone = {{"m", "Moving", ""}};
  // The full names would sort as A, a::C, b, while the last segments sort as A, b, C. The expected
  // order A, b, c therefore holds only if the path before the last "::" is ignored.
  const std::vector<TreeDeck> siblings = {
      {"p", "Parent", ""}, {"b", "b", "p"}, {"A", "A", "p"}, {"c", "a::C", "p"}, {"m", "Moving", ""}};
  struct Case {
    const char* name;
    const std::vector<TreeDeck>& decks;
    const char* moving;
    Lines expected;
  };
  // The current parent stays on offer: moving "es" still lists "lang". Only the moving deck and
  // its descendants drop out, so "verbs" goes with "es" while its sibling "fr" remains.
  const Case cases[] = {
      {"a middle deck: not itself, not below it", kLanguages, "es", {"art", "lang", " fr", "orphan"}},
      {"a root takes its whole tree out", kLanguages, "lang", {"art", "orphan"}},
      {"a leaf: everything else", kLanguages, "verbs", {"art", "lang", " fr", " es", "orphan"}},
      {"a deck not in the list: everything", kLanguages, "none", {"art", "lang", " fr", " es", "  verbs", "orphan"}},
      {"siblings by their last segment", siblings, "m", {"p", " A", " b", " c"}},
      {"decks in a cycle have no root and are left out", cycle, "m", {"k"}},
      {"a repeated id is listed once", repeated, "m", {"d"}},
      {"the deck alone: nothing but the top level", alone, "m", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tree_lines(c.decks, deck_move_destinations(deck_nodes(c.decks), c.moving, ignoring_case)), c.expected)
        << c.name;
  }
}

TEST(DeckTree, CardsMoveToEveryDeckOnceEvenInACycle) {
  // p and q name each other. Art, Root and Self come first as roots, then P, which sorts before Q,
  // opens the cycle at depth 0 with q one level below. Deck moves leave such decks out, so the two
  // listings must not be swapped for one another.
  const std::vector<TreeDeck> cycle = {
      {"r", "Root", ""}, {"q", "Q", "p"}, {"p", "P", "q"}, {"self", "Self", "self"}, {"a", "Art", ""}};
  const TreeCase cases[] = {
      {"the whole tree", kLanguages, {"art", "lang", " fr", " es", "  verbs", "orphan"}},
      // A deck naming itself is a root; a cycle follows the roots under
      // its first deck by name.
      {"cycles are listed", cycle, {"a", "r", "self", "p", " q"}},
      {"a repeated id is listed once", {{"d", "Deck", ""}, {"d", "Deck", ""}}, {"d"}},
      {"no decks", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tree_lines(c.decks, card_move_destinations(deck_nodes(c.decks), ignoring_case)), c.expected) << c.name;
  }
}

TEST(DeckTree, TheMoveSheetListsTheTopLevelFirstAndMarksTheCurrentPlace) {
  // Mirrors the map keys of a sheet row. The defaulted comparison lets whole lists be compared at
  // once.
  struct Row {
    std::string id, title;
    int depth = 0;
    bool current = false;
    bool operator==(const Row&) const = default;
  };
  const auto rows_of = [](const QVariantList& list) {
    std::vector<Row> rows;
    for (const auto& item : list) {
      // A key absent from the map reads as an empty string, 0 or false here, so a renamed key
      // shows up as a wrong value in the comparison below.
      const QVariantMap row = item.toMap();
      rows.push_back({row["id"].toString().toStdString(), row["title"].toString().toStdString(), row["depth"].toInt(),
                      row["isCurrent"].toBool()});
    }
    return rows;
  };
  const auto nodes = deck_nodes(kLanguages);
  // The arguments after the nodes are the moving deck and its current parent. Verbs itself is gone
  // from the list, its parent "es" is the marked row, and titles show just the last segment,
  // "Spanish" for "Languages::Spanish".
  EXPECT_EQ(rows_of(move_sheet_rows(nodes, "verbs", "es")), (std::vector<Row>{{"", "Collection (top level)", 0, false},
                                                                              {"art", "art", 0, false},
                                                                              {"lang", "Languages", 0, false},
                                                                              {"fr", "French", 1, false},
                                                                              {"es", "Spanish", 1, true},
                                                                              {"orphan", "Orphan", 0, false}}));
  // A root has an empty parent id, which equals the id of the top level row, so that row is the
  // one marked.
  EXPECT_EQ(rows_of(move_sheet_rows(nodes, "lang", "")),
            (std::vector<Row>{
                {"", "Collection (top level)", 0, true}, {"art", "art", 0, false}, {"orphan", "Orphan", 0, false}}));
}

}  // namespace
}  // namespace travik::ui
