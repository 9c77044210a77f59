/*
 * Pins the exact wording of the tutor chat's status line, mood and working label, and the way
 * usage figures are written out. Table rows go straight into the functions, and the tests share no
 * state.
 */
#include <gtest/gtest.h>

#include "tutor/logic/chat_texts.h"
#include "tutor/logic/usage_texts.h"

namespace travik::tutor {
namespace {

TEST(ChatTextsTest, StatusPhraseAndMoodFollowTheChat) {
  struct Case {
    bool error, sending;
    const char* effort;
    const char *phrase, *mood;
  } cases[] = {
      {true, true, "thinking", "That one didn't go through.", "sad"},
      {false, false, "thinking", "Answers grounded in your decks", "happy"},
      {false, true, "thinking", "Thinking it through…", "thinking"},
      {false, true, "fast", "Looking through your decks…", "thinking"},
      {false, true, "balanced", "Looking through your decks…", "thinking"},
  };
  // The first row sets both flags, which shows that an error outranks sending. Effort matters to
  // the phrase only while sending, where "thinking" has its own text.
  for (const Case& c : cases) {
    EXPECT_EQ(chat_status_phrase(c.error, c.sending, c.effort), c.phrase);
    EXPECT_EQ(chat_status_mood(c.error, c.sending), c.mood);
  }
  EXPECT_EQ(chat_working_label("thinking"), "Thinking…");
  EXPECT_EQ(chat_working_label("fast"), "Generating...");
}

TEST(UsageTextsTest, FiguresAsShown) {
  EXPECT_EQ(usage_tokens_text(0, 0), "0 in / 0 out");
  EXPECT_EQ(usage_tokens_text(1234567, 89), "1234567 in / 89 out");
  struct Case {
    std::int64_t cents;
    const char* text;
  } costs[] = {{0, "$0.00"}, {1234, "$12.34"}, {999, "$9.99"}, {5, "$0.05"}};
  // Cents are padded to two digits, so 5 becomes "$0.05".
  for (const Case& c : costs) EXPECT_EQ(usage_cost_text(c.cents), c.text);
  EXPECT_EQ(usage_cache_text(0, 0), "0 / 0");
  EXPECT_EQ(usage_cache_text(3, 10), "3 / 10");
  EXPECT_EQ(usage_month_key(2025, 3), "2025-03");
  // The year is padded to four digits and the month to two.
  EXPECT_EQ(usage_month_key(987, 12), "0987-12");
}

}  // namespace
}  // namespace travik::tutor
