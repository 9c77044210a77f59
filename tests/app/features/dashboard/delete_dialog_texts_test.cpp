/*
 * Checks the wording of the dialog that confirms deleting a deck. Each test passes a flat deck
 * list and the id of the deck to delete, then compares the finished English strings. The texts
 * depend on the cards and sub-decks found below that id, so the cases vary the counts, the depth
 * of the tree and whether the id exists.
 */
#include "app/features/dashboard/delete_dialog_texts.h"

#include <gtest/gtest.h>

namespace travik::features::dashboard {
namespace {

DashboardDeck counted_deck(std::string id, std::string name, std::string parent, int64_t cards) {
  DashboardDeck d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.parent_id = std::move(parent);
  d.card_count = cards;
  return d;
}

// The deck is stored as "Spanish::Verbs", but the title shows only the last segment. Zero cards
// takes the plural in the title, while the button drops the count altogether.
TEST(DeleteDialog, SingleDeckCounts) {
  struct Case {
    int64_t cards;
    const char* title;
    const char* confirm;
  };
  const Case cases[] = {
      {1, "Delete \"Verbs\" and its 1 card?", "Delete 1 Card"},
      {0, "Delete \"Verbs\" and its 0 cards?", "Delete deck"},
      {5, "Delete \"Verbs\" and its 5 cards?", "Delete 5 Cards"},
  };
  for (const auto& c : cases) {
    const auto texts = delete_dialog_texts({counted_deck("v", "Spanish::Verbs", "", c.cards)}, "v");
    EXPECT_EQ(texts.title, c.title);
    EXPECT_EQ(texts.confirm, c.confirm);
    EXPECT_EQ(texts.message, "Review history for these cards will be lost. This cannot be undone.");
    EXPECT_EQ(texts.cancel, "Keep deck");
  }
}

TEST(DeleteDialog, CountsTheWholeSubtree) {
  // Two child folders, each with a child of its own: four sub-decks and
  // 1 + 2 + 3 + 4 + 5 = 15 cards go with the deck.
  const std::vector<DashboardDeck> decks = {
      counted_deck("top", "Top", "", 1),       counted_deck("a", "Top::A", "top", 2),
      counted_deck("b", "Top::B", "top", 3),   counted_deck("a1", "Top::A::1", "a", 4),
      counted_deck("b1", "Top::B::1", "b", 5), counted_deck("x", "Other", "", 100)};
  const auto texts = delete_dialog_texts(decks, "top");
  EXPECT_EQ(texts.title, "Delete \"Top\" and its 15 cards?");
  EXPECT_EQ(texts.confirm, "Delete 15 Cards");
  EXPECT_EQ(texts.message, "This will also delete 4 sub-decks and all review history. This cannot be undone.");
  // Starting at a leaves only a1 below it, which needs the singular "sub-deck".
  EXPECT_EQ(delete_dialog_texts(decks, "a").message,
            "This will also delete 1 sub-deck and all review history. This cannot be undone.");
}

// An id that is not in the list gives neutral texts without a name or a count.
TEST(DeleteDialog, NoDeck) {
  const auto texts = delete_dialog_texts({}, "gone");
  EXPECT_EQ(texts.title, "Delete deck?");
  EXPECT_EQ(texts.confirm, "Delete");
}

}  // namespace
}  // namespace travik::features::dashboard
