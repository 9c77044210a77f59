// The shop's own records and every value the screen derives from them,
// without Qt: the catalog entries and possessions converted from the core's
// records, ownership and wearing, the tiles' states, accents and texts, the
// purchase dialog's texts and the staggered entrance of the shelves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/facade/gamification_types.h"

namespace travik::features::shop {

enum class ShopCategory { consumable, cosmetic };

struct ShopItem {
  std::string id;  // the catalog id, the item name the core takes
  std::string name;
  std::string description;
  int64_t cost = 0;
  std::string icon;
  ShopCategory category = ShopCategory::cosmetic;
  std::string sub_category;  // the wearing slot; empty for a consumable

  bool operator==(const ShopItem&) const = default;
};

struct OwnedItem {
  std::string id;    // the core's row id
  std::string name;  // the catalog id it refers to
  int64_t quantity = 0;
  bool equipped = false;

  bool operator==(const OwnedItem&) const = default;
};

// "consumable" exactly is a consumable; any other text, empty included, a
// cosmetic.
ShopItem to_shop_item(const facade::FfiShopItem& entry);
OwnedItem to_owned_item(const facade::FfiUserItem& row);
std::vector<ShopItem> to_shop_items(const std::vector<facade::FfiShopItem>& entries);
std::vector<OwnedItem> to_owned_items(const std::vector<facade::FfiUserItem>& rows);

// Some row of that name holds a positive quantity.
bool is_owned(const std::vector<OwnedItem>& owned, std::string_view item_id);
// Some row of that name is worn.
bool is_equipped(const std::vector<OwnedItem>& owned, std::string_view item_id);
// The first row of that name's quantity, whatever it is; 0 without one.
int64_t owned_quantity(const std::vector<OwnedItem>& owned, std::string_view item_id);
std::vector<ShopItem> items_of(const std::vector<ShopItem>& items, ShopCategory category);
// The worn rows' catalog ids, in their order.
std::vector<std::string> worn_item_ids(const std::vector<OwnedItem>& owned);

// A streak freeze is spent by the daily streak update, never by hand.
bool can_be_used_by_hand(const ShopItem& item);

enum class CardState { not_owned, equipped, owned_cosmetic, owned_consumable };
CardState card_state(const ShopItem& item, bool owned, bool equipped);
// An owned consumable offers "Use" while units remain and it may be used.
bool shows_use(const ShopItem& item, bool owned, int64_t quantity);

// The tile's accent colour token (a TravikColor name) by its slot ("blush"
// for a hat, ...).
std::string accent_role_for(std::string_view sub_category);
std::string buy_label(const ShopItem& item);                  // "Buy Party Hat for 100 gems"
std::string buy_hint(const ShopItem& item, bool can_afford);  // "Purchases Party Hat" / "Insufficient gems"
std::string quantity_text(int64_t quantity);                  // "x3"

// Starter tiles take 0-11; consumables follow them, then cosmetics.
inline constexpr int kStarterTiles = 12;
int consumable_entrance_index(int position);
int cosmetic_entrance_index(int consumables, int position);

// The purchase dialog: "Buy Graduation Cap for 150 gems?" and
// "After purchase: 250 gems remaining" (never below 0).
std::string purchase_title(const std::optional<ShopItem>& item);
std::string purchase_message(const std::optional<ShopItem>& item, int64_t gems);
// "Gem balance: 120" and ", double gems active" while the boost runs.
std::string balance_label(int64_t gems, bool double_gems_active);

// The view model's failure texts.
inline constexpr std::string_view kShopUnavailable = "Shop is unavailable. Try restarting Travik.";
std::string shortfall_text(int64_t cost, int64_t gems);  // "Not enough gems! You need 15 more."
// The core refused a purchase for want of gems ("Not enough gems: have ...").
bool is_core_shortfall(std::string_view core_message);

// The double-gems badge: "%02d:%02d" of whole seconds, minutes never wrapped
// into hours; nothing under one second.
std::string countdown_text(int64_t remaining_seconds);
std::string countdown_accessibility(int64_t remaining_seconds);

// A starter tile's progress as a whole percentage, truncated: 0.426 → "42%".
// Outside 0-1, or not a number, it is clamped (NaN shows 0%).
std::string progress_percent(double progress);
double clamped_progress(double progress);
std::string download_label(std::string_view subject_name);  // "Download Spanish deck"

}  // namespace travik::features::shop
