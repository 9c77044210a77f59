/*
 * Decides on one key press through a chain of early returns, blocked states first, then speech,
 * then reveal or rating, and keeps no state between calls.
 */
#include "review_keys.h"

namespace travik::features::review {

using travik::review::Rating;

ReviewKeyDecision decide_review_key(bool is_space, const QString& text, const ReviewKeyContext& c) {
  if (c.input_blocked || c.has_modifier || c.loading || c.complete || c.game_over || !c.has_card) return {};
  if (text == QStringLiteral("s")) return {ReviewKeyAction::ToggleSpeech, std::nullopt};
  if (!c.answer_shown) {
    if (is_space) return {ReviewKeyAction::Reveal, std::nullopt};
    return {};
  }
  // The entries follow the digits: '3' minus '1' is 2, which is Good.
  static constexpr Rating kByDigit[] = {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy};
  if (text.size() == 1 && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('4')) {
    return {ReviewKeyAction::Rate, kByDigit[text[0].unicode() - '1']};
  }
  return {};
}

}  // namespace travik::features::review
