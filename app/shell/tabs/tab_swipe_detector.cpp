/*
 * Adds up the scroll deltas of one gesture until they prove clearly vertical or clearly
 * horizontal. handle() resets the sums through begin() when a gesture starts, then passes events
 * to accumulate() while the gesture is live, eligible and undecided. Either verdict sets
 * did_commit_, which silences the gesture until the next begin().
 */
#include "app/shell/tabs/tab_swipe_detector.h"

#include <algorithm>
#include <cmath>

namespace travik::app {

bool TabSwipeDetector::begins_gesture(const ScrollSample& sample) const {
  if (!sample.precise) return false;
  switch (sample.phase) {
    case ScrollPhase::began:
    case ScrollPhase::may_begin: return true;
    case ScrollPhase::none: return !last_phaseless_at_ || sample.at - *last_phaseless_at_ >= kIdleGap;
    default: return false;
  }
}

void TabSwipeDetector::begin(const ScrollSample& sample) {
  horizontal_ = 0;
  vertical_ = 0;
  gesture_live_ = true;
  did_commit_ = false;
  gesture_eligible_ = sample.eligible;
}

std::optional<TabSwipeDirection> TabSwipeDetector::handle(const ScrollSample& sample) {
  if (!sample.precise) return std::nullopt;
  if (begins_gesture(sample)) begin(sample);
  switch (sample.phase) {
    case ScrollPhase::none: last_phaseless_at_ = sample.at; break;
    case ScrollPhase::ended:
    case ScrollPhase::cancelled: gesture_live_ = false; return std::nullopt;
    default: break;
  }
  // Phaseless events never clear gesture_live_; there the idle gap in begins_gesture() separates
  // gestures.
  if (!gesture_live_ || did_commit_ || !gesture_eligible_) return std::nullopt;
  return accumulate(sample);
}

std::optional<TabSwipeDirection> TabSwipeDetector::accumulate(const ScrollSample& sample) {
  // Deltas that arrive during the cooldown are dropped, not saved up.
  if (last_commit_at_ && sample.at - *last_commit_at_ < kCooldown) return std::nullopt;
  horizontal_ += sample.dx;
  vertical_ += sample.dy;
  double h = std::abs(horizontal_);
  double v = std::abs(vertical_);
  // The floor of 1.0 keeps a still start undecided: with h at 0, v must reach 1.5. At h 80, v of
  // 53 still lets the swipe through.
  if (v >= kDominanceRatio * std::max(h, 1.0)) {
    did_commit_ = true;  // vertical scrolling: give the gesture up
    return std::nullopt;
  }
  if (h >= kThreshold && h > kDominanceRatio * v) {
    last_commit_at_ = sample.at;
    did_commit_ = true;
    return horizontal_ > 0 ? TabSwipeDirection::previous : TabSwipeDirection::next;
  }
  return std::nullopt;
}

}  // namespace travik::app
