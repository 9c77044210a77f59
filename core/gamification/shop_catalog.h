// The gem shop's fixed catalog: two consumables and six cosmetics the
// mascot can wear, one per category at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace travik::gamification {

// The catalog id of the consumable that keeps a streak through a missed day.
inline constexpr std::string_view kStreakFreeze = "streak_freeze";

struct ShopCatalogItem {
  std::string_view id;  // also the item_name of owned rows
  std::string_view name;
  std::string_view description;
  int32_t cost = 0;            // gems
  std::string_view icon;       // system symbol name
  std::string_view item_type;  // "consumable" or "cosmetic"
  std::string_view category;   // wearing slot of a cosmetic; empty for a consumable

  bool operator==(const ShopCatalogItem&) const = default;
};

// The eight entries in their fixed display order.
std::span<const ShopCatalogItem> shop_catalog();

// The entry whose id equals `id` exactly (case and length included).
std::optional<ShopCatalogItem> find_catalog_item(std::string_view id);
bool is_consumable(std::string_view id);
// The category of a cosmetic; none for a consumable or an unknown id.
std::optional<std::string_view> item_category(std::string_view id);

}  // namespace travik::gamification
