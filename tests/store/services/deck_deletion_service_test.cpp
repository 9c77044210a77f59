#include "core/store/services/deck_deletion_service.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/store/repos/card_test_support.h"
#include "tests/support/test_instants.h"

namespace travik::store {
namespace {

using travik::testing::CardStoreTest;
using travik::testing::kFarFutureStamp;
using travik::testing::sample_card;

// Deck a with its sub-deck a1, and deck b beside them. Notes are filed under
// a while some of their cards live elsewhere, as after moving one card of a
// forward-and-reverse pair or after a pulled card changed deck:
//   n_split: forward card in a, reverse card in b;
//   n_deep:  first card in a1 (inside the deleted subtree), second in b;
//   n_whole: both cards in a and a1.
class DeckDeletionTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("a");
    add_deck("a1", "local", "a");
    add_deck("b");
    add_note("n_split", "a");
    add_note("n_deep", "a");
    add_note("n_whole", "a");
    add_tag("t1");
    tag_note("n_split", "t1");
    add_card_of("split_fwd", "a", "n_split", 0);
    add_card_of("split_rev", "b", "n_split", 1);
    add_card_of("deep_fwd", "a1", "n_deep", 0);
    add_card_of("deep_rev", "b", "n_deep", 1);
    add_card_of("whole_fwd", "a", "n_whole", 0);
    add_card_of("whole_rev", "a1", "n_whole", 1);
  }

  void add_card_of(const std::string& id, const std::string& deck, const std::string& note, int template_index) {
    Card card = sample_card(id, deck);
    card.note_id = note;
    card.template_index = template_index;
    add_card(card);
  }

  std::string remaining(const std::string& table, const std::string& columns) const {
    return text_at("SELECT COALESCE(group_concat(" + columns + ", ' '), '') FROM (SELECT * FROM " + table +
                   " ORDER BY id)")
        .value_or("<error>");
  }
};

TEST_F(DeckDeletionTest, CardsOutsideTheDeletedDecksSurviveWithTheirNotes) {
  auto deleted = DeckDeletionService(conn()).delete_deck("a", "local", kFarFutureStamp);
  ASSERT_TRUE(deleted.has_value()) << deleted.error().display();

  EXPECT_EQ(remaining("decks", "id"), "b");
  EXPECT_EQ(remaining("cards", "id || ':' || deck_id"), "deep_rev:b split_rev:b");
  // n_deep goes to b, not to a1, which is deleted with a.
  EXPECT_EQ(remaining("notes", "id || ':' || deck_id"), "n_deep:b n_split:b");
  // Each note moved carries the time the deletion was given.
  EXPECT_EQ(remaining("notes", "updated_at"), std::string(kFarFutureStamp) + " " + std::string(kFarFutureStamp));
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM note_tags WHERE note_id = 'n_split' AND tag_id = 't1'"), 1);
}

TEST_F(DeckDeletionTest, ADeckOfAnotherUserIsLeftAsItIs) {
  auto deleted = DeckDeletionService(conn()).delete_deck("a", "someone-else", kFarFutureStamp);
  ASSERT_TRUE(deleted.has_value()) << deleted.error().display();

  EXPECT_EQ(remaining("decks", "id"), "a a1 b");
  EXPECT_EQ(remaining("notes", "id || ':' || deck_id"), "n_deep:a n_split:a n_whole:a");
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards"), 6);
}

}  // namespace
}  // namespace travik::store
