/*
 * Tests a card's signals against rules in a fixed order and returns the mode of the first that
 * matches, so the order decides for a card that fits several; one that fits none is Neutral.
 */
#include "core/srs/tutor_mode.h"

namespace travik::srs {

namespace {

bool in_steps(const std::string& state) { return state == "learning" || state == "relearning"; }

bool needs_remediation(const TutorSignals& s) {
  // A streak of 2 with stability 20, one lapse and no leech flag fails here but is then caught by
  // is_struggling.
  if (s.recent_again_streak > 1) return s.stability < 14.0 || s.lapses > 1 || s.is_leech != 0;
  return s.is_leech != 0 || s.lapses >= 4;
}

bool is_struggling(const TutorSignals& s) {
  // An absent last_rating equals neither text, so slowness alone does not count.
  const bool slow_and_unsure = s.slowness > 1.5 && (s.last_rating == "hard" || s.last_rating == "again");
  return s.recent_again_streak > 1 || (s.difficulty >= 7.0 && s.stability < 7.0) || slow_and_unsure;
}

bool is_consolidating(const TutorSignals& s) {
  return in_steps(s.card_state) || (s.interval <= 20 && s.card_state != "new" && s.retrievability < 0.85);
}

bool is_confirming(const TutorSignals& s) {
  return s.interval >= 21 && s.card_state != "new" && !in_steps(s.card_state) && s.difficulty <= 4.0 &&
         s.stability >= 30.0 && s.lapses < 2;
}

}  // namespace

TutorMode resolve_mode(const TutorSignals& signals) {
  if (needs_remediation(signals)) return TutorMode::Remediation;
  if (is_struggling(signals)) return TutorMode::Struggling;
  if (is_consolidating(signals)) return TutorMode::Consolidating;
  if (is_confirming(signals)) return TutorMode::Confirming;
  return TutorMode::Neutral;
}

}  // namespace travik::srs
