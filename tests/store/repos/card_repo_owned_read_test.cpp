// Reading a card only when it lies in one of the user's decks: the read the
// answer path uses before it writes.
#include <gtest/gtest.h>

#include "tests/store/repos/card_test_support.h"

namespace travik::store {
namespace {

using travik::testing::CardStoreTest;
using travik::testing::sample_card;

class CardOwnedReadTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("d1");
    add_deck("child", "local", "d1");
    add_deck("d2", "cloud-user");
    add_card(sample_card("mine", "d1"));
    add_card(sample_card("nested", "child"));
    add_card(sample_card("theirs", "d2"));
  }
};

TEST_F(CardOwnedReadTest, FindsOnlyCardsOfTheUsersOwnDecks) {
  struct Case {
    const char* card_id;
    const char* user_id;
    bool found;
  };
  const Case cases[] = {
      {"mine", "local", true},    {"nested", "local", true},     {"theirs", "cloud-user", true},
      {"theirs", "local", false}, {"mine", "cloud-user", false}, {"missing", "local", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.card_id) + " for " + c.user_id);
    auto card = cards().find_by_id_for_user(c.card_id, c.user_id);
    ASSERT_TRUE(card.has_value()) << card.error().display();
    ASSERT_EQ(card->has_value(), c.found);
    if (c.found) EXPECT_EQ(**card, *cards().find_by_id(c.card_id).value());
  }
}

}  // namespace
}  // namespace travik::store
