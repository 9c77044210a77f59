// Small worked values of the review screens: answer times, the card timer,
// the closing dialog and the summary's recap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "review/logic/answer_duration.h"
#include "review/logic/review_texts.h"

namespace travik::review {
namespace {

TEST(AnswerDuration, TruncatesAndClampsToInt32) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    double seconds;
    std::int32_t ms;
  };
  const Case cases[] = {
      {1.2345, 1234},
      {0, 0},
      {-3.5, 0},  // clock stepped back
      {2147483.0, 2147483000},
      {2147483.648, kMax},       // one past INT32_MAX ms
      {30.0 * 24 * 3600, kMax},  // a card left open for a month
      {std::numeric_limits<double>::infinity(), kMax},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(answer_duration_ms(c.seconds), c.ms) << c.seconds;
}

TEST(ReviewTexts, CardTimer) {
  EXPECT_EQ(card_timer_text(65), "1:05");
  EXPECT_EQ(card_timer_text(0), "0:00");
  EXPECT_EQ(card_timer_text(3725), "62:05");
  EXPECT_EQ(card_timer_text(-4), "0:00");
}

TEST(ReviewTexts, EndSessionMessage) {
  const struct {
    int reviewed, total;
    const char* counts;  // what follows "You've reviewed "
    const char* rest;    // what follows "The "
  } cases[] = {
      {3, 20, "3 of 20 cards", "17 remaining cards stay due and return next time"},
      // More reviewed than loaded (cards suspended meanwhile): never negative.
      {5, 4, "5 of 4 cards", "0 remaining cards stay due and return next time"},
      // One card left, or one loaded, in the singular.
      {1, 2, "1 of 2 cards", "1 remaining card stays due and returns next time"},
      {1, 1, "1 of 1 card", "0 remaining cards stay due and return next time"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(end_session_message(c.reviewed, c.total), std::string("You've reviewed ") + c.counts +
                                                            ". Your ratings are saved. The " + c.rest +
                                                            " \u2014 nothing is deleted.")
        << c.reviewed << " of " << c.total;
  }
}

TEST(ReviewTexts, RecapAndPerfectSession) {
  EXPECT_EQ(session_recap(true, 12, 34, true), "100% accuracy \u00B7 12 cards reviewed \u00B7 34 gems earned (2x!)");
  EXPECT_EQ(session_recap(false, 1234, 0, false), "1234 cards reviewed \u00B7 0 gems earned");
  // One of a kind is named in the singular.
  EXPECT_EQ(session_recap(false, 1, 1, false), "1 card reviewed \u00B7 1 gem earned");
  EXPECT_EQ(session_recap(false, 0, 2, false), "0 cards reviewed \u00B7 2 gems earned");
  EXPECT_TRUE(is_perfect_session(0, 10));
  EXPECT_FALSE(is_perfect_session(0, 9));
  EXPECT_FALSE(is_perfect_session(1, 20));
}

}  // namespace
}  // namespace travik::review
