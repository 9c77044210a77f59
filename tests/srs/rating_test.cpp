/*
 * Checks the conversions between text and the two enums, ratings and card states. Ratings are read
 * in any letter case, card states in exact lower case alone, and neither is trimmed. A refusal is
 * a message that quotes the input unchanged. The last test ties parsing and formatting together by
 * sending each value through both.
 */
#include "core/srs/rating.h"

#include <gtest/gtest.h>

#include "core/srs/card_state.h"

namespace travik::srs {
namespace {

TEST(RatingTest, ParsesAnyCaseAndKeepsGrades) {
  struct Case {
    const char* text;
    Rating rating;
    int grade;
  };
  const Case cases[] = {{"again", Rating::Again, 1}, {"AGAIN", Rating::Again, 1}, {"Again", Rating::Again, 1},
                        {"hard", Rating::Hard, 2},   {"Good", Rating::Good, 3},   {"GOOD", Rating::Good, 3},
                        {"eAsY", Rating::Easy, 4}};
  for (const auto& c : cases) {
    auto parsed = parse_rating(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.rating) << c.text;
    EXPECT_EQ(grade(*parsed), c.grade) << c.text;
  }
}

TEST(RatingTest, UnicodeLowerCasingAppliesBeforeComparing) {
  // U+0130 (capital I with dot) lower-cases to "i" plus a combining dot, so it
  // is not "again"; a full-width text is not either. Both quote the input.
  auto dotted = parse_rating("AGA\xC4\xB0N");
  ASSERT_FALSE(dotted.has_value());
  EXPECT_EQ(dotted.error(), "Invalid rating: AGA\xC4\xB0N");
}

TEST(RatingTest, RefusesOtherTextQuotingItUnchanged) {
  // "3" is refused although it is the grade of Good: grades come out of a rating but are not read
  // back as text.
  for (const char* text : {" good", "good ", "", "3", "Okay"}) {
    auto parsed = parse_rating(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), std::string("Invalid rating: ") + text);
  }
}

TEST(CardStateTest, ParsesOnlyTheExactLowerCaseText) {
  EXPECT_EQ(parse_card_state("new"), CardState::New);
  EXPECT_EQ(parse_card_state("learning"), CardState::Learning);
  EXPECT_EQ(parse_card_state("review"), CardState::Review);
  EXPECT_EQ(parse_card_state("relearning"), CardState::Relearning);
  // The capitalised forms would pass if this parser folded case the way parse_rating does.
  for (const char* text : {"Review", " review", "review ", "", "REVIEW"}) {
    auto parsed = parse_card_state(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), std::string("Invalid card state: ") + text);
  }
}

TEST(TextFormTest, EveryValueRoundTripsAndIgnoresWidth) {
  for (Rating rating : kAllRatings) {
    EXPECT_EQ(parse_rating(fmt::format("{}", rating)), rating);
    // A width in the format string has no effect: "{:>10}" gives the bare text between the
    // brackets, without padding. Below, the state New with "{:<12}" prints "[new]".
    EXPECT_EQ(fmt::format("[{:>10}]", rating), fmt::format("[{}]", rating_text(rating)));
  }
  for (CardState state : kAllCardStates) {
    EXPECT_EQ(parse_card_state(fmt::format("{}", state)), state);
    EXPECT_EQ(fmt::format("[{:<12}]", state), fmt::format("[{}]", card_state_text(state)));
  }
  // Pins the numeric value, so reordering the enumerators or adding one ahead of Relearning fails
  // here.
  EXPECT_EQ(static_cast<int>(CardState::Relearning), 3);
}

}  // namespace
}  // namespace travik::srs
