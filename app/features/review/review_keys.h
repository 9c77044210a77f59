// Which review key does what. The screen hands every key press it sees to
// the session; this decides whether the press acts or passes on.
#pragma once

#include <QString>
#include <optional>

#include "review/logic/rating.h"

namespace travik::features::review {

// What the session looks like when a key arrives.
struct ReviewKeyContext {
  bool has_modifier = false;   // Ctrl, Alt or Meta (Shift does not count)
  bool input_blocked = false;  // a sheet or dialog is open, or a text field has focus
  bool loading = false;
  bool complete = false;
  bool game_over = false;  // a life-drain run has ended
  bool has_card = false;
  bool answer_shown = false;
};

enum class ReviewKeyAction { Pass, ToggleSpeech, Reveal, Rate };

struct ReviewKeyDecision {
  ReviewKeyAction action = ReviewKeyAction::Pass;
  std::optional<travik::review::Rating> rating;  // with Rate
  bool operator==(const ReviewKeyDecision&) const = default;
};

// `is_space` is true for the space bar; `text` is the character the key
// typed. "s" (lower case only) toggles speech on either side, the space bar
// reveals the question's answer, "1" to "4" rate a shown answer ("again",
// "hard", "good", "easy"); everything else passes, as does every key while a
// sheet, a dialog or a text field has the keyboard.
ReviewKeyDecision decide_review_key(bool is_space, const QString& text, const ReviewKeyContext& context);

}  // namespace travik::features::review
