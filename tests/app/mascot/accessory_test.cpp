/*
 * Pins the lookup from a cosmetic's item id to its accessory row, the filter that turns a list of
 * worn ids into rows, and the conversion between categories and their raw text. An id or category
 * that isn't known gives an empty optional, and rows compare by value.
 */
#include "app/mascot/logic/accessory.h"

#include <gtest/gtest.h>

namespace travik::mascot {
namespace {

TEST(Accessory, PartyHatRow) {
  const auto hat = accessory_from_item_id("party_hat");
  ASSERT_TRUE(hat.has_value());
  EXPECT_EQ(hat->id, "party_hat");
  EXPECT_EQ(hat->name, "Party Hat");
  EXPECT_EQ(hat->category, AccessoryCategory::hat);
  EXPECT_EQ(hat->symbol, "party.popper");
  EXPECT_EQ(hat->tint, 0xfcc94du);
  EXPECT_DOUBLE_EQ(hat->size_factor, 0.35);
  EXPECT_DOUBLE_EQ(hat->y_offset_factor, -0.42);
  EXPECT_EQ(hat->image, "travik-cosmetic-party-hat");
  EXPECT_DOUBLE_EQ(hat->image_size_factor, 0.162);
  EXPECT_DOUBLE_EQ(hat->image_y_offset_factor, -0.52);
  EXPECT_EQ(accessory_from_item_id("party_hat"), hat);
}

TEST(Accessory, OnlyExactCosmeticIds) {
  // Ids match exactly: a capital letter or a leading space is enough to miss.
  for (const char* id : {"Party_hat", " party_hat", "", "streak_freeze", "double_gems", "crown"})
    EXPECT_FALSE(accessory_from_item_id(id).has_value()) << id;
  // Same symbol, different rows.
  const auto shades = accessory_from_item_id("cool_shades");
  const auto nerd = accessory_from_item_id("nerd_glasses");
  // Both lookups must succeed before the optionals are dereferenced below.
  ASSERT_TRUE(shades && nerd);
  EXPECT_EQ(shades->symbol, nerd->symbol);
  EXPECT_NE(*shades, *nerd);
}

TEST(Accessory, WornItemsKeepTheirOrderAndDropUnknownOnes) {
  const auto worn = accessories_for({"scarf", "double_gems", "hero_cape"});
  // "double_gems" has no row and leaves no gap, so "hero_cape" moves from index 2 to index 1.
  ASSERT_EQ(worn.size(), 2u);
  EXPECT_EQ(worn[0].id, "scarf");
  EXPECT_EQ(worn[0].name, "Red Scarf");
  EXPECT_EQ(worn[1].id, "hero_cape");
}

TEST(Accessory, Categories) {
  EXPECT_EQ(category_from_raw("cape"), AccessoryCategory::cape);
  EXPECT_EQ(raw_value(AccessoryCategory::glasses), "glasses");
  EXPECT_FALSE(category_from_raw("Cape").has_value());
  EXPECT_FALSE(category_from_raw("boots").has_value());
}

}  // namespace
}  // namespace travik::mascot
