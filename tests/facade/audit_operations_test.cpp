// Deck audits and weak spots through the facade: which cards are weak and
// why, scoped to the user's own decks.
#include <gtest/gtest.h>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

// Fixture with one deck of the local user and one of another user. The foreign card has the most
// lapses, 9 against 4, so a query that ignores the owner would show it as a weak card.
class AuditOperationsTest : public travik::testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    // 'lapsed' has 4 lapses and no review time; 'fresh' was never reviewed.
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck'), ('d2', 'other', 'Theirs');"
        "INSERT INTO cards (id, deck_id, front_content, back_content, lapses, is_leech) VALUES"
        " ('lapsed', 'd1', '<b>Krebs</b> cycle', 'A', 4, 1), ('fresh', 'd1', 'New', 'A', 0, 0),"
        " ('theirs', 'd2', 'Q', 'A', 9, 0);");
  }
};

TEST_F(AuditOperationsTest, ADeckAuditListsItsWeakCardsWithTheirReason) {
  auto report = db_->audit_deck("d1", "local").await();
  ASSERT_TRUE(report.has_value()) << report.error().message();
  // The front text comes back without its bold markup. Of the deck's two cards only 'lapsed' is
  // listed; 'fresh', with no lapses, still counts towards the 2.
  EXPECT_EQ(*report, (FfiDeckAuditReport{{{"lapsed", "d1", "Krebs cycle", "lapse_threshold", 4, 1.0}}, 1, 2}));

  struct Case {
    const char* deck;
    FfiError expected;
  };
  // Another user's deck gives the same kind of error as one that does not exist, so the answer
  // does not reveal that 'd2' is there.
  const Case refused[] = {{"", FfiError::invalid_input("deck_id cannot be empty")},
                          {"d2", FfiError::not_found("Deck with id 'd2'")},
                          {"nope", FfiError::not_found("Deck with id 'nope'")}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.deck);
    auto result = db_->audit_deck(c.deck, "local").await();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.expected);
  }
}

TEST_F(AuditOperationsTest, WeakSpotsCoverOnlyTheUsersDecks) {
  auto report = db_->get_weak_spots("local").await();
  ASSERT_TRUE(report.has_value()) << report.error().message();
  ASSERT_EQ(report->weak_cards.size(), 1u);
  EXPECT_EQ(report->weak_cards[0].card_id, "lapsed");
  EXPECT_EQ(report->weak_decks, (std::vector<FfiDeckWeakness>{{"d1", "Deck", 1, 2}}));
  EXPECT_EQ(report->leech_count, 1);
  // Two and not three: the other user's card is not even scanned.
  EXPECT_EQ(report->total_cards_scanned, 2);

  // A user without decks gets an empty report, not an error.
  auto nobody = db_->get_weak_spots("no-decks").await();
  ASSERT_TRUE(nobody.has_value());
  EXPECT_EQ(*nobody, (FfiWeakSpotsReport{}));
}

}  // namespace
}  // namespace travik::facade
