/*
 * Keeps the shop's items in a constant table and answers lookups by scanning it. The two
 * classifying functions go through find_catalog_item, so an unknown id is neither a consumable nor
 * a cosmetic. The texts are views of string literals, so returned copies stay valid for the whole
 * run.
 */
#include "core/gamification/shop_catalog.h"

#include <algorithm>
#include <array>

namespace travik::gamification {

namespace {

constexpr std::string_view kConsumable = "consumable";
constexpr std::string_view kCosmetic = "cosmetic";

// The array size is written out: a ninth row needs a larger count, and a removed row a smaller
// one, or a blank entry would remain at the end.
constexpr std::array<ShopCatalogItem, 8> kCatalog = {{
    {"streak_freeze", "Streak Freeze", "Protects your streak through a gap in reviews", 75, "snowflake", kConsumable,
     ""},
    {"double_gems", "Double Gems", "2x gem rewards for 1 hour", 100, "sparkles", kConsumable, ""},
    {"party_hat", "Party Hat", "A festive party hat for Travik", 100, "party.popper", kCosmetic, "hat"},
    {"grad_cap", "Graduation Cap", "Travik graduated! Academic excellence.", 150, "graduationcap.fill", kCosmetic,
     "hat"},
    {"cool_shades", "Cool Shades", "Travik looks cool in these", 75, "sunglasses", kCosmetic, "glasses"},
    {"nerd_glasses", "Nerd Glasses", "For the studious elephant", 50, "eyeglasses", kCosmetic, "glasses"},
    {"scarf", "Scarf", "A cozy scarf for Travik", 75, "wind", kCosmetic, "scarf"},
    {"hero_cape", "Hero Cape", "Every elephant needs a cape", 200, "bolt.shield.fill", kCosmetic, "cape"},
}};

}  // namespace

std::span<const ShopCatalogItem> shop_catalog() { return kCatalog; }

std::optional<ShopCatalogItem> find_catalog_item(std::string_view id) {
  auto found = std::ranges::find(kCatalog, id, &ShopCatalogItem::id);
  if (found == kCatalog.end()) return std::nullopt;
  return *found;
}

bool is_consumable(std::string_view id) {
  auto item = find_catalog_item(id);
  return item && item->item_type == kConsumable;
}

std::optional<std::string_view> item_category(std::string_view id) {
  auto item = find_catalog_item(id);
  // Returning none instead of the consumable's empty category keeps it from matching a wearing
  // slot in equip_cosmetic.
  if (!item || item->item_type != kCosmetic) return std::nullopt;
  return item->category;
}

}  // namespace travik::gamification
