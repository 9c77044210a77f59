#include "app/shell/ai/ai_failure_text.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

// Error texts as the chat, explanations and generation receive them: the
// facade's message, or its display text.
TEST(AiCallFailureTextTest, AFailedModelCallGetsASentenceAndOtherFailuresNone) {
  const QString refused = QStringLiteral("The AI server answered with an error (%1). Try again in a moment.");
  const QString unusable = QStringLiteral("The AI server's answer could not be used. Try again in a moment.");
  const struct {
    QString error;
    std::optional<QString> shown;
  } cases[] = {
      {"Database error: AI provider: Ollama stream error (500 Internal Server Error): oops", refused.arg(500)},
      {"AI provider: Gateway error 503 Service Unavailable: {\"code\": \"x\"}", refused.arg(503)},
      {"AI provider: OpenAI error (429 Too Many Requests): slow down", refused.arg(429)},
      // A stream's failure, in the core error's own words.
      {"AI provider error: Ollama stream error (500 Internal Server Error): <html>oops</html>", refused.arg(500)},
      // A number in the server's body is not its status.
      {"AI provider: Failed to parse Ollama response: error 404 at line 1", unusable},
      {"AI provider: Failed to parse Ollama response: expected value at line 1", unusable},
      {"Database error: AI provider: The AI server stopped in the middle of its answer. Try again. (connection reset)",
       "The AI server stopped in the middle of its answer. Try again."},
      // A card generation step whose model call was refused, or whose
      // answer could not be used; a step that failed on its own has none.
      {"Database error: AI generation: planner call failed: AI provider error: Gateway error 500 Internal Server "
       "Error: <html>503 busy</html>",
       refused.arg(500)},
      {"Database error: AI generation: planner call failed: AI provider error: Gateway response parse error: x",
       unusable},
      {"Database error: AI generation: planner produced no usable plan: error 500 in the plan", std::nullopt},
      {"Database error: disk I/O error", std::nullopt},
      {"Database error: table ai_chat_messages has no column named error (500)", std::nullopt},
      {"Invalid input: AI provider: x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    EXPECT_EQ(ai_call_failure_text(c.error), c.shown);
    // A refusal alone has the same sentence; nothing else has one.
    EXPECT_EQ(ai_refusal_text(c.error),
              c.shown && c.shown->startsWith("The AI server answered") ? c.shown : std::nullopt);
  }
}

}  // namespace
}  // namespace travik::app
