// Recognises a horizontal two-finger trackpad swipe among scroll events.
// One decision per gesture; mouse-wheel events never count. The platform
// side (which events arrive, whether a gesture began over content that
// scrolls sideways itself) is decided by the caller and passed in.
//
// Platforms that report no gesture phases (X11 touchpads deliver every
// event with phase `none`) get their gestures from the timing instead: a
// phaseless event after a quiet gap of kIdleGap starts a new gesture, which
// also ends the one before.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "app/shell/tabs/tab_rules.h"

namespace travik::app {

// `none`: the platform gives no phase at all; `momentum`: the coasting
// events a platform with phases sends after the fingers left.
enum class ScrollPhase { none, may_begin, began, stationary, changed, ended, cancelled, momentum };

struct ScrollSample {
  bool precise = true;  // trackpad deltas, not a wheel
  ScrollPhase phase = ScrollPhase::none;
  double dx = 0;
  double dy = 0;
  bool eligible = true;  // only read when a gesture begins
  std::chrono::steady_clock::time_point at;
};

class TabSwipeDetector {
 public:
  static constexpr double kThreshold = 80;
  static constexpr double kDominanceRatio = 1.5;
  static constexpr std::chrono::milliseconds kCooldown{400};
  // Longer than the pause between two events of one moving gesture
  // (touchpads report every 5-20 ms), shorter than a deliberate new swipe.
  static constexpr std::chrono::milliseconds kIdleGap{250};

  // Whether handle(sample) would start a new gesture, so the caller knows
  // when to work out the sample's eligibility (once per gesture).
  bool begins_gesture(const ScrollSample& sample) const;

  // The direction of a swipe decided by this event, if any.
  std::optional<TabSwipeDirection> handle(const ScrollSample& sample);

 private:
  std::optional<TabSwipeDirection> accumulate(const ScrollSample& sample);
  void begin(const ScrollSample& sample);

  double horizontal_ = 0;
  double vertical_ = 0;
  bool gesture_live_ = false;
  bool did_commit_ = false;
  bool gesture_eligible_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_commit_at_;
  std::optional<std::chrono::steady_clock::time_point> last_phaseless_at_;
};

}  // namespace travik::app
