// The game economy over the store: gems for studying, the daily streak with
// its freezes and milestones, buying, wearing and using shop items, and the
// mascot's mood and line.
//
// Every operation that writes runs in one transaction of its own, so a
// failure midway leaves nothing half done; do not call them inside another
// transaction. The service takes no locks: its owner serialises the use of
// the connection.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/gamification/gamification_records.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/user_stats.h"

namespace travik::gamification {

class GamificationService {
 public:
  explicit GamificationService(store::Connection conn) : conn_(conn) {}

  // Gems and streaks. The caller decides whether a batch is doubled.

  // One gem per card, two when doubled; returns the gems added.
  Result<int32_t> award_review_gems(std::string_view user_id, int32_t card_count, bool is_double) const;
  // 10 gems, 20 when doubled; returns the gems added.
  Result<int32_t> award_session_bonus(std::string_view user_id, bool is_double) const;
  // True while the stored boost expiry sorts after `now` as text; `now` must
  // be in the zone and form the boost was started with.
  Result<bool> is_double_gems_active(std::string_view user_id, std::string_view now) const;
  // The once-a-day streak update for the caller's calendar day `today`
  // ("YYYY-MM-DD"); later calls with the same day change nothing.
  Result<StreakResult> update_streak(std::string_view user_id, std::string_view today) const;

  // Shop items. `item_name` is a catalog id.

  // Charges the catalog price; `cost` must equal it. Returns the owned row.
  Result<UserItem> purchase_item(std::string_view user_id, std::string_view item_name, int32_t cost) const;
  // Wears the cosmetic, taking off the other worn item of its category;
  // returns the user's worn rows.
  Result<std::vector<UserItem>> equip_cosmetic(std::string_view user_id, std::string_view item_name) const;
  Status unequip_cosmetic(std::string_view user_id, std::string_view item_name) const;
  // Spends one unit; "double_gems" (re)starts a one-hour boost from `now`.
  // A streak freeze is refused, nothing spent: only the daily update uses it.
  Result<ConsumableResult> use_consumable(std::string_view user_id, std::string_view item_name,
                                          std::string_view now) const;
  // The user's worn rows, in stored order.
  Result<std::vector<UserItem>> get_equipped_items(std::string_view user_id) const;

  // The mascot. `hour` (0-23) and `today` are the caller's local ones,
  // `utc_today` the UTC day of the same moment; "browser" and "review" are
  // the surfaces with a meaning. Reads only.
  Result<MascotState> compute_mascot_state_v2(std::string_view user_id, int32_t hour, std::string_view today,
                                              const CivilDate& utc_today, std::string_view current_surface) const;

 private:
  Result<int32_t> award_gems(std::string_view user_id, int64_t amount) const;

  store::Connection conn_;
};

}  // namespace travik::gamification
