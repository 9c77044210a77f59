/*
 * Builds the timer, dialog and recap texts from plain numbers, choosing singular or plural
 * separately for each count.
 */
#include "review/logic/review_texts.h"

#include <algorithm>
#include <string>

namespace travik::review {

// Minutes are not folded into hours, so 3725 seconds read "62:05"; the zero is added by hand for
// seconds below 10.
std::string card_timer_text(std::int64_t seconds) {
  const std::int64_t s = std::max<std::int64_t>(seconds, 0);
  const std::int64_t rest = s % 60;
  return std::to_string(s / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string end_session_message(int reviewed, int total) {
  const int remaining = std::max(total - reviewed, 0);
  // Noun and verbs change together here: 7 of 8 reviewed gives "The 1 remaining card stays due and
  // returns next time".
  const std::string rest = remaining == 1 ? " remaining card stays due and returns next time"
                                          : " remaining cards stay due and return next time";
  return "You've reviewed " + std::to_string(reviewed) + " of " + std::to_string(total) +
         (total == 1 ? " card" : " cards") + ". Your ratings are saved. The " + std::to_string(remaining) + rest +
         " \u2014 nothing is deleted.";
}

std::string session_recap(bool is_perfect, int reviewed, std::int64_t gems, bool is_double) {
  std::string text = is_perfect ? "100% accuracy \u00B7 " : "";
  text += std::to_string(reviewed) + (reviewed == 1 ? " card" : " cards") + " reviewed \u00B7 " + std::to_string(gems) +
          (gems == 1 ? " gem" : " gems") + " earned";
  if (is_double) text += " (2x!)";
  return text;
}

bool is_perfect_session(int miss_count, int reviewed) { return miss_count == 0 && reviewed >= 10; }

}  // namespace travik::review
