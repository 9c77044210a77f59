// Tutor profiles as the explanation and deck screens get them, scoped by
// user. The mode rules themselves are the tutor service's (its own tests).
#include <gtest/gtest.h>

#include "tests/support/facade_fixture.h"
#include "tests/support/test_instants.h"

namespace travik::facade {
namespace {

using travik::testing::kAiTestNow;

// Seeds deck 'd1' of the local user with a new card, a hard card without reviews and a failing
// card, and deck 'd2' of another user to test the scoping.
class TutorProfileOperationsTest : public travik::testing::FacadeTest {
 protected:
  // GoogleTest runs only this override, so the base SetUp must be called here, and before exec
  // needs the store.
  void SetUp() override {
    FacadeTest::SetUp();
    // Card 'd' gets one good review and then three failed ones. The last is spelled 'Again', so a
    // streak of 3 below also shows that the capital letter makes no difference.
    exec(
        "INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck'), ('d2', 'other', 'Theirs');"
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, stability, difficulty, lapses)"
        " VALUES ('a', 'd1', 'Q', 'A', 'new', 0, 5, 0), ('c', 'd1', 'Q', 'A', 'review', 3, 8, 0),"
        " ('d', 'd1', 'Q', 'A', 'relearning', 10, 8, 1), ('x', 'd2', 'Q', 'A', 'new', 0, 0, 0);"
        "UPDATE cards SET last_review = '2026-05-04T10:00:00' WHERE id = 'd';"
        "INSERT INTO reviews (id, card_id, rating, duration_ms, reviewed_at) VALUES"
        " ('r1', 'd', 'good', 1000, '2026-05-01T10:00:00'), ('r2', 'd', 'again', 1000, '2026-05-02T10:00:00'),"
        " ('r3', 'd', 'again', 1000, '2026-05-03T10:00:00'), ('r4', 'd', 'Again', 1000, '2026-05-04T10:00:00');");
  }
};

TEST_F(TutorProfileOperationsTest, ACardsProfileCarriesItsModeAndHeadline) {
  auto failing = db_->get_tutor_profile("d", "local", kAiTestNow);
  ASSERT_TRUE(failing.has_value()) << failing.error().message();
  EXPECT_EQ(failing->mode, FfiTutorMode::Remediation);
  EXPECT_EQ(failing->headline, "Sticking point \xE2\x80\x94 let's re-learn this");
  // The streak and the velocity come from reviews r2 to r4, while lapses is the card's own column,
  // which says 1.
  EXPECT_EQ(failing->recent_again_streak, 3);
  EXPECT_EQ(failing->lapse_velocity, 3);
  EXPECT_EQ(failing->lapses, 1);
  // Card 'd' has a last review and a stability of 10, so its recall has already decayed below 1.
  EXPECT_LT(failing->retrievability, 1.0);

  auto fresh = db_->get_tutor_profile("a", "local", kAiTestNow);
  ASSERT_TRUE(fresh.has_value());
  // Without a review nothing has decayed, so retrievability is 1.0. The 5.0 is the stored
  // difficulty.
  EXPECT_EQ(*fresh, (FfiTutorProfile{"a", FfiTutorMode::Neutral, 1.0, 0.0, 0.0, 5.0, 0, 0, 0, false, ""}));

  // Another user's card gives the same error as a card that does not exist.
  auto theirs = db_->get_tutor_profile("x", "local", kAiTestNow);
  ASSERT_FALSE(theirs.has_value());
  EXPECT_EQ(theirs.error(), FfiError::not_found("card with id 'x'"));
}

// Cards 'c' and 'd' tie at difficulty 8, so stability 3 puts 'c' before 10 for 'd'. Card 'a' comes
// last with difficulty 5, although its stability is the lowest.
TEST_F(TutorProfileOperationsTest, ADecksProfileCountsModesAndNamesItsHardestCards) {
  auto deck = db_->get_deck_struggle_profile("d1", "local", kAiTestNow);
  ASSERT_TRUE(deck.has_value()) << deck.error().message();
  EXPECT_EQ(deck->remediation_count + deck->struggling_count + deck->consolidating_count + deck->confirming_count +
                deck->neutral_count,
            3);
  EXPECT_EQ(deck->remediation_count, 1);
  // Difficulty highest first, then stability lowest first.
  EXPECT_EQ(deck->hardest_card_ids, (std::vector<std::string>{"c", "d", "a"}));

  // Unlike the card lookup, a deck of another user is no error: it reads as a deck without cards.
  auto theirs = db_->get_deck_struggle_profile("d2", "local", kAiTestNow);
  ASSERT_TRUE(theirs.has_value());
  EXPECT_EQ(*theirs, (FfiDeckStruggleProfile{"d2", 0, 0, 0, 0, 0, {}}));
}

}  // namespace
}  // namespace travik::facade
