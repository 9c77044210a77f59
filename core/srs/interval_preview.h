// What each rating button shows before the learner answers: how long the
// card would be away after that answer (1m, 10m, 3d, 1.5mo ...).
#pragma once

#include <string>
#include <string_view>

#include "core/srs/scheduler_settings.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"
#include "core/store/types/user_preferences.h"

namespace travik::srs {

struct IntervalPreview {
  std::string again;
  std::string hard;
  std::string good;
  std::string easy;

  bool operator==(const IntervalPreview&) const = default;
};

// Runs the state machine once per rating on the unchanged card (no answer
// time), so the texts match what the answer will schedule.
Result<IntervalPreview> preview_intervals(const Card& card, const UserPreferences& preferences, std::string_view now);
// The same from settings read beforehand (a session previewing many cards).
Result<IntervalPreview> preview_intervals(const Card& card, const SchedulerSettings& settings, std::string_view now);

// Minutes as a short text: "45m", "2h", "3d", "1.5mo", "2.0y". Months are
// 30 days, years 365; halves round away from zero.
std::string format_interval(double minutes);

}  // namespace travik::srs
