#pragma once

#include <cstdint>
#include <string>

namespace travik::review {

// The card timer: whole minutes and two-digit seconds ("1:05" for 65 s);
// negative values show as "0:00".
std::string card_timer_text(std::int64_t seconds);

// Title, message and actions of the dialog shown when a session with at least
// one rating is closed. `reviewed` of `total` cards; the remaining count never
// goes below 0, and one card is named in the singular.
inline constexpr const char* kEndSessionTitle = "End session?";
inline constexpr const char* kEndSessionConfirm = "End session";
inline constexpr const char* kEndSessionCancel = "Keep studying";
std::string end_session_message(int reviewed, int total);

// The summary's recap: "[100% accuracy · ]<n> cards reviewed · <g> gems earned[ (2x!)]",
// "card" and "gem" for one.
std::string session_recap(bool is_perfect, int reviewed, std::int64_t gems, bool is_double);

// A session is perfect with no "again" and at least 10 reviewed cards.
bool is_perfect_session(int miss_count, int reviewed);

}  // namespace travik::review
