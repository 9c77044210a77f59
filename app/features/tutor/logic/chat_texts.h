// The chat panel's words and moods that follow the chat's state.
#pragma once

#include <array>
#include <string>

namespace travik::tutor {

inline constexpr std::array<const char*, 3> kStarterPrompts = {
    "Quiz me on my weakest cards", "Explain a card in simpler terms", "Summarize my hardest deck"};

// The header's one line: an error first, then idle, then the working line
// of the chosen effort ("fast", "balanced" or "thinking").
std::string chat_status_phrase(bool has_error, bool sending, const std::string& effort);
// "sad" with an error, "thinking" while sending, else "happy".
std::string chat_status_mood(bool has_error, bool sending);
// The working row's label: "Thinking…" for the thinking effort, else "Generating...".
std::string chat_working_label(const std::string& effort);

}  // namespace travik::tutor
