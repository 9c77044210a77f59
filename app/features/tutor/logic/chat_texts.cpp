/*
 * Picks the chat's wording from the state passed in; it keeps none itself, and an error outranks
 * sending.
 */
#include "chat_texts.h"

namespace travik::tutor {

std::string chat_status_phrase(bool has_error, bool sending, const std::string& effort) {
  if (has_error) return "That one didn't go through.";
  if (!sending) return "Answers grounded in your decks";
  if (effort == "thinking") return "Thinking it through…";
  // Any effort other than "thinking" lands here, an unknown one included.
  return "Looking through your decks…";
}

std::string chat_status_mood(bool has_error, bool sending) {
  if (has_error) return "sad";
  if (sending) return "thinking";
  return "happy";
}

std::string chat_working_label(const std::string& effort) {
  return effort == "thinking" ? "Thinking…" : "Generating...";
}

}  // namespace travik::tutor
