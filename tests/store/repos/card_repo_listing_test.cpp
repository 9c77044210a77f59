/*
 * Checks how the card repository lists one deck, whole or page by page, with a child deck beneath
 * it. The paging tests read a page, turn its last card into a cursor and pass that back in, so
 * pages are linked only by creation time and id. No offset is kept, which is why cards may be
 * added between two pages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/repos/card_repo.h"
#include "tests/store/repos/card_test_support.h"

namespace travik::store {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using travik::testing::CardStoreTest;
using travik::testing::ids_of;
using travik::testing::sample_card;

class CardListingTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("d1");
    // A card placed here must stay out of the listings and counts for d1.
    add_deck("child", "local", "d1");
  }

  void add_created(const std::string& id, std::optional<std::string> created_at) const {
    Card card = sample_card(id, "d1");
    card.created_at = std::move(created_at);
    add_card(card);
  }

  // A failed read is recorded as a test failure and then looks like an empty page, which makes
  // walk stop.
  std::vector<Card> page(const std::optional<CardPageCursor>& cursor, uint32_t limit) const {
    auto found = cards().find_by_deck_page("d1", cursor, limit);
    EXPECT_TRUE(found.has_value()) << found.error().display();
    return found.value_or(std::vector<Card>{});
  }

  // An absent creation time becomes an empty text, so null and empty share one place in the order
  // and the id decides between them.
  static CardPageCursor after(const Card& card) { return {card.created_at.value_or(""), card.id}; }

  // Walks the whole deck page by page; returns the ids of each page.
  std::vector<std::vector<std::string>> walk(uint32_t limit) const {
    std::vector<std::vector<std::string>> pages;
    std::optional<CardPageCursor> cursor;
    for (;;) {
      auto cards = page(cursor, limit);
      // The cap on pages ends the walk if a cursor never advances; without it the loop would not
      // finish.
      if (cards.empty() || pages.size() > 10) return pages;
      pages.push_back(ids_of(cards));
      cursor = after(cards.back());
    }
  }
};

TEST_F(CardListingTest, DeckListingAndCountCoverExactlyThatDeck) {
  auto empty = cards().find_by_deck("d1");
  ASSERT_TRUE(empty.has_value());
  EXPECT_THAT(*empty, IsEmpty());
  EXPECT_EQ(cards().count_by_deck("d1"), 0u);

  add_card(sample_card("c1", "d1"));
  add_card(sample_card("c2", "d1"));
  add_card(sample_card("sub", "child"));

  auto listed = cards().find_by_deck("d1");
  ASSERT_TRUE(listed.has_value());
  EXPECT_THAT(ids_of(*listed), UnorderedElementsAre("c1", "c2"));
  EXPECT_EQ(cards().count_by_deck("d1"), 2u);
  EXPECT_EQ(cards().count_by_deck("child"), 1u);
}

TEST_F(CardListingTest, PagesVisitEveryCardOnceInCreationThenIdOrder) {
  add_created("e", "2026-08-03T00:00:00.000Z");
  add_created("b", "2026-08-02T00:00:00.000Z");
  add_created("a", "2026-08-02T00:00:00.000Z");
  add_created("z-null", std::nullopt);
  add_created("y-empty", "");
  add_card(sample_card("sub", "child"));

  using Pages = std::vector<std::vector<std::string>>;
  // Null and empty times tie and come first, y-empty before z-null by id; a and b tie on August 2,
  // and e is left for the third page.
  EXPECT_EQ(walk(2), (Pages{{"y-empty", "z-null"}, {"a", "b"}, {"e"}}));
  EXPECT_EQ(walk(10), (Pages{{"y-empty", "z-null", "a", "b", "e"}}));
}

TEST_F(CardListingTest, CursorBetweenEqualCreationTimesContinuesWithTheGreaterId) {
  add_created("a", "2026-08-02T00:00:00.000Z");
  add_created("b", "2026-08-02T00:00:00.000Z");
  add_created("c", "2026-08-02T00:00:00.000Z");

  EXPECT_EQ(ids_of(page(CardPageCursor{"2026-08-02T00:00:00.000Z", "a"}, 5)), (std::vector<std::string>{"b", "c"}));
  EXPECT_THAT(page(CardPageCursor{"2026-08-02T00:00:00.000Z", "c"}, 5), IsEmpty());
  // A limit of zero gives no cards, not an unlimited page.
  EXPECT_THAT(page(std::nullopt, 0), IsEmpty());
}

TEST_F(CardListingTest, CardsAddedDuringAListingAppearOnlyAfterTheCursor) {
  add_created("a", "2026-08-02T00:00:00.000Z");
  add_created("b", "2026-08-03T00:00:00.000Z");
  auto first = page(std::nullopt, 1);
  ASSERT_EQ(ids_of(first), std::vector<std::string>{"a"});

  add_created("later", "2026-08-04T00:00:00.000Z");
  add_created("earlier", "2026-08-01T00:00:00.000Z");

  // The cursor stands at a on August 2: the card dated August 1 falls behind it and is skipped,
  // the one dated August 4 is still ahead.
  EXPECT_EQ(ids_of(page(after(first.back()), 10)), (std::vector<std::string>{"b", "later"}));
}

}  // namespace
}  // namespace travik::store
