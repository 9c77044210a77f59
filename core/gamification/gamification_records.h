// The records the game rules hand back to their callers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik::gamification {

// The outcome of one daily streak update.
struct StreakResult {
  int32_t streak = 0;  // after the update
  int32_t longest_streak = 0;
  int32_t gems_earned = 0;        // the daily gems plus any milestone bonus
  int32_t milestone_reached = 0;  // the milestone day reached, 0 for none
  bool streak_updated = false;    // false when the day had already counted
  bool streak_freeze_used = false;

  bool operator==(const StreakResult&) const = default;
};

// The outcome of using one unit of a consumable.
struct ConsumableResult {
  std::string item_name;
  int32_t remaining_quantity = 0;
  std::optional<std::string> double_gems_expires_at;  // only after "double_gems"

  bool operator==(const ConsumableResult&) const = default;
};

// What the mascot feels and says, with the facts behind the choice.
struct MascotState {
  std::string mood;  // a mood name: "thinking", "sleeping", "happy", ...
  std::string dialogue;
  bool streak_at_risk = false;
  bool has_streak_freeze = false;
  int32_t days_since_review = 0;
  bool completed_today = false;
  std::string name_token;  // the display name, unreplaced; may be empty
  std::string deck_token;  // the deck studied last; may be empty
  int32_t hard_streak_count = 0;
  int32_t lapses_today = 0;
  bool is_first_ever_review = false;
  int32_t longest_streak = 0;

  bool operator==(const MascotState&) const = default;
};

}  // namespace travik::gamification
