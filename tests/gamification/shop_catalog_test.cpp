/*
 * Checks the fixed shop catalog in two ways: the whole list in display order, then the lookups by
 * id. The second test puts one table of ids through find_catalog_item, is_consumable and
 * item_category, so the three functions must agree on which ids exist and what kind of item each
 * one is.
 */
#include "core/gamification/shop_catalog.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::gamification {
namespace {

TEST(ShopCatalogTest, HoldsTheEightItemsInDisplayOrder) {
  const std::vector<ShopCatalogItem> expected = {
      {"streak_freeze", "Streak Freeze", "Protects your streak through a gap in reviews", 75, "snowflake", "consumable",
       ""},
      {"double_gems", "Double Gems", "2x gem rewards for 1 hour", 100, "sparkles", "consumable", ""},
      {"party_hat", "Party Hat", "A festive party hat for Travik", 100, "party.popper", "cosmetic", "hat"},
      {"grad_cap", "Graduation Cap", "Travik graduated! Academic excellence.", 150, "graduationcap.fill", "cosmetic",
       "hat"},
      {"cool_shades", "Cool Shades", "Travik looks cool in these", 75, "sunglasses", "cosmetic", "glasses"},
      {"nerd_glasses", "Nerd Glasses", "For the studious elephant", 50, "eyeglasses", "cosmetic", "glasses"},
      {"scarf", "Scarf", "A cozy scarf for Travik", 75, "wind", "cosmetic", "scarf"},
      {"hero_cape", "Hero Cape", "Every elephant needs a cape", 200, "bolt.shield.fill", "cosmetic", "cape"},
  };
  auto catalog = shop_catalog();
  // Copying the catalog into a vector lets one comparison cover the count, the order and every
  // field, so an added, moved or reworded item must be changed here too.
  EXPECT_EQ(std::vector<ShopCatalogItem>(catalog.begin(), catalog.end()), expected);
}

TEST(ShopCatalogTest, LookupsMatchTheIdExactly) {
  struct Case {
    const char* id;
    bool found;
    bool consumable;
    // No value both for a consumable and for an unknown id, although the catalog rows of the
    // consumables hold an empty string here.
    std::optional<std::string_view> category;
  };
  // "Scarf" and "scarf " must miss: an id is neither case-folded nor trimmed before the lookup.
  const Case cases[] = {
      {"streak_freeze", true, true, std::nullopt},
      {"double_gems", true, true, std::nullopt},
      {"grad_cap", true, false, "hat"},
      {"nerd_glasses", true, false, "glasses"},
      {"scarf", true, false, "scarf"},
      {"hero_cape", true, false, "cape"},
      {"Scarf", false, false, std::nullopt},
      {"scarf ", false, false, std::nullopt},
      {"", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_catalog_item(c.id).has_value(), c.found) << "'" << c.id << "'";
    EXPECT_EQ(is_consumable(c.id), c.consumable) << "'" << c.id << "'";
    EXPECT_EQ(item_category(c.id), c.category) << "'" << c.id << "'";
  }
  EXPECT_EQ(find_catalog_item("scarf")->cost, 75);
}

}  // namespace
}  // namespace travik::gamification
