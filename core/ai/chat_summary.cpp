/*
 * Builds one request text from older chat turns: fixed instructions first, then the transcript.
 * The transcript has to come last because the instructions end with a line announcing it. An empty
 * span still yields the instructions and the blank line.
 */
#include "core/ai/chat_summary.h"

namespace travik::ai {
namespace {

// The literal is split after \x93 because a hex escape takes in every hex digit that follows it,
// so the 2 would become part of the escape.
constexpr std::string_view kSummaryPrompt =
    "You are summarizing a study-session chat for context-window management.\n"
    "Preserve, in order of importance:\n"
    "  1. The user's current study topic, course, or exam they're preparing for.\n"
    "  2. Any specific flashcards, cards-in-progress, or source documents discussed.\n"
    "  3. Key explanations or examples the user explicitly found useful (look for \"thanks\", \"got it\", "
    "\"make a card from this\").\n"
    "  4. Open questions the user hasn't gotten a satisfying answer to yet.\n"
    "\n"
    "Drop: greetings, repeated phrasings, exploratory tangents the user moved on from.\n"
    "\n"
    "Output: 1\xE2\x80\x93"
    "2 paragraphs, written in third person (\"The user is studying X and asked about Y. We "
    "covered Z...\"). No bullet lists. Max 400 words.\n"
    "\n"
    "Conversation to summarize:";

}  // namespace

std::string summary_request(std::span<const LlmMessage> older) {
  std::string text(kSummaryPrompt);
  text += "\n\n";
  for (const auto& message : older) text += message.role + ": " + message.content + "\n";
  return text;
}

}  // namespace travik::ai
