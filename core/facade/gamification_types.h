// The game economy as the application sees it: owned items, the shop
// catalog, the outcome of using an item and of the daily streak update, and
// the mascot's mood with the facts behind it.
#pragma once

#include <cstdint>
#include <string>

namespace travik::facade {

// An item the user owns. The owner id is not carried over.
struct FfiUserItem {
  std::string id;
  std::string item_name;  // the catalog id, e.g. "streak_freeze"
  int32_t quantity = 0;
  bool equipped = false;

  bool operator==(const FfiUserItem&) const = default;
};

// One entry of the static shop catalog.
struct FfiShopItem {
  std::string id;
  std::string name;
  std::string description;
  int32_t cost = 0;       // gems
  std::string icon;       // a system symbol name
  std::string item_type;  // "consumable" or "cosmetic"
  std::string category;   // the wearing slot of a cosmetic; empty for a consumable

  bool operator==(const FfiShopItem&) const = default;
};

struct FfiConsumableResult {
  std::string item_name;
  int32_t remaining_quantity = 0;
  std::string double_gems_expires_at;  // empty unless the item was "double_gems"

  bool operator==(const FfiConsumableResult&) const = default;
};

struct FfiStreakResult {
  int32_t streak = 0;
  int32_t longest_streak = 0;
  int32_t gems_earned = 0;      // the daily gems plus any milestone bonus
  bool streak_updated = false;  // false when today had already counted
  bool streak_freeze_used = false;
  int32_t milestone_reached = 0;  // the milestone day count, 0 for none

  bool operator==(const FfiStreakResult&) const = default;
};

// Where and when the mascot is shown.
struct FfiMascotContext {
  std::string user_id;
  int32_t hour = 0;             // the local hour, 0-23
  std::string today;            // the local day, "YYYY-MM-DD"
  std::string current_surface;  // "review" and "browser" have a meaning
  std::string app_version;      // carried, not read

  bool operator==(const FfiMascotContext&) const = default;
};

struct FfiMascotState {
  std::string mood;
  std::string dialogue;  // tokens already filled
  bool streak_at_risk = false;
  bool has_streak_freeze = false;
  int32_t days_since_review = 0;
  bool completed_today = false;
  std::string name_token;
  std::string deck_token;
  int32_t hard_streak_count = 0;
  int32_t lapses_today = 0;
  bool is_first_ever_review = false;
  int32_t longest_streak = 0;

  bool operator==(const FfiMascotState&) const = default;
};

}  // namespace travik::facade
