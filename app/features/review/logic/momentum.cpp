/*
 * Counts ratings and picks at most one tag for each. The counters are updated before the quiet
 * check, so a quiet session still reports correct totals.
 */
#include "review/logic/momentum.h"

#include <algorithm>
#include <array>

namespace travik::review {

namespace {
constexpr std::array kComboMilestones{5, 10, 25, 50, 75, 100, 150, 200, 300};
constexpr int kHalfwayMinimumCards = 12;
}  // namespace

bool is_combo_milestone(int count) { return std::ranges::find(kComboMilestones, count) != kComboMilestones.end(); }

std::optional<MomentumTag> Momentum::after_rating(Rating rating, int reviewed, int card_count, bool quiet) {
  // This count includes "again" answers; only correct_run_ is broken by a miss.
  ++combo_;
  max_combo_ = std::max(max_combo_, combo_);
  if (rating == Rating::Again) {
    correct_run_ = 0;
  } else {
    ++correct_run_;
    max_correct_run_ = std::max(max_correct_run_, correct_run_);
  }
  // Returning before halfway_tag leaves halfway_fired_ unset, so the tag can still appear on a
  // later rating that is not quiet.
  if (quiet) return std::nullopt;
  if (is_combo_milestone(combo_)) {
    return MomentumTag{std::to_string(combo_) + " CARDS", true};
  }
  return halfway_tag(reviewed, card_count);
}

// The halfway check runs only on ratings that are not milestones, so a
// halfway point on a milestone shows one rating later.
std::optional<MomentumTag> Momentum::halfway_tag(int reviewed, int card_count) {
  if (halfway_fired_ || card_count < kHalfwayMinimumCards) return std::nullopt;
  // Half is rounded up: a session of 25 cards waits for 13 reviewed and then shows 12 to go.
  if (reviewed < (card_count + 1) / 2) return std::nullopt;
  halfway_fired_ = true;
  const int remaining = card_count - reviewed;
  if (remaining < 1) return MomentumTag{"HALFWAY", false};
  return MomentumTag{"HALFWAY \u00B7 " + std::to_string(remaining) + " TO GO", false};
}

}  // namespace travik::review
