// The shop's conversions and every value its views derive: ownership,
// tile states, accents and labels, entrance order, dialog texts, the
// countdown and the starter progress.
#include "app/features/shop/shop_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace travik::features::shop {
namespace {

// The id is copied rather than moved because the name is built from it as well: "x" gives the name
// "N x". The later strings are used once and can be moved.
facade::FfiShopItem entry(std::string id, std::string type, std::string category = "") {
  return facade::FfiShopItem{.id = id,
                             .name = "N " + id,
                             .description = "D",
                             .cost = 10,
                             .icon = "i",
                             .item_type = std::move(type),
                             .category = std::move(category)};
}

// The parameter order differs from the field order of ShopItem, which is why the fields are named.
// Tests that check neither price nor name can rely on the defaults of 100 and "Party Hat".
ShopItem item(std::string id, ShopCategory category, int64_t cost = 100, std::string name = "Party Hat") {
  return ShopItem{.id = std::move(id), .name = std::move(name), .cost = cost, .category = category};
}

TEST(ShopRecordsTest, OnlyTheExactConsumableTypeIsAConsumable) {
  struct Case {
    const char* type;
    ShopCategory expected;
  };
  const Case cases[] = {{"consumable", ShopCategory::consumable},
                        {"Consumable", ShopCategory::cosmetic},
                        {"CONSUMABLE", ShopCategory::cosmetic},
                        {"", ShopCategory::cosmetic},
                        {"cosmetic", ShopCategory::cosmetic}};
  // The type is compared with case intact, and whatever is not exactly "consumable", the empty
  // string included, falls to cosmetic.
  for (const auto& c : cases) EXPECT_EQ(to_shop_item(entry("x", c.type)).category, c.expected) << c.type;

  const ShopItem hat = to_shop_item(entry("party_hat", "cosmetic", "hat"));
  // The expected value is positional, so it also depends on the field order. The enum comes from
  // item_type, while the entry's own category string, "hat", ends up in the last field.
  EXPECT_EQ(hat, (ShopItem{"party_hat", "N party_hat", "D", 10, "i", ShopCategory::cosmetic, "hat"}));
  EXPECT_EQ(to_owned_item({"row", "party_hat", 3, true}), (OwnedItem{"row", "party_hat", 3, true}));
}

TEST(ShopRecordsTest, OwnershipLooksPastEmptyRowsAndQuantityTakesTheFirstRow) {
  // An item may span several rows, and the three lookups treat them differently. For double_gems
  // the rows hold 0 and 2: ownership finds the second row, whereas the quantity stops at the first
  // and reports 0.
  const std::vector<OwnedItem> owned = {{"a", "double_gems", 0, false},
                                        {"b", "double_gems", 2, false},
                                        {"c", "party_hat", 1, false},
                                        {"d", "party_hat", 1, true},
                                        {"e", "scarf", 0, false}};
  EXPECT_TRUE(is_owned(owned, "double_gems"));
  EXPECT_EQ(owned_quantity(owned, "double_gems"), 0);  // the first row's
  EXPECT_FALSE(is_owned(owned, "scarf"));
  // An empty row and a missing row both read as 0, so the quantity alone cannot tell them apart.
  EXPECT_EQ(owned_quantity(owned, "scarf"), 0);
  EXPECT_EQ(owned_quantity(owned, "hero_cape"), 0);
  EXPECT_TRUE(is_equipped(owned, "party_hat"));  // an unworn row does not stop the search
  EXPECT_FALSE(is_equipped(owned, "double_gems"));
  EXPECT_EQ(worn_item_ids(owned), std::vector<std::string>{"party_hat"});
}

TEST(ShopRecordsTest, TileStatesAndUse) {
  const ShopItem hat = item("party_hat", ShopCategory::cosmetic);
  const ShopItem boost = item("double_gems", ShopCategory::consumable);
  const ShopItem freeze = item("streak_freeze", ShopCategory::consumable);
  struct Case {
    ShopItem item;
    bool owned, equipped;
    int64_t quantity;
    CardState state;
    bool use;
  };
  // Ownership is decided first, then the category, and being worn matters only for an owned
  // cosmetic. An owned consumable keeps its state even when flagged as equipped or when its
  // quantity is 0; running out only hides the use button.
  const Case cases[] = {
      {hat, false, false, 0, CardState::not_owned, false},
      {hat, false, true, 0, CardState::not_owned, false},  // worn but not owned still sells
      {hat, true, true, 1, CardState::equipped, false},
      {hat, true, false, 1, CardState::owned_cosmetic, false},
      {boost, true, false, 3, CardState::owned_consumable, true},
      {boost, true, true, 3, CardState::owned_consumable, true},
      {boost, true, false, 0, CardState::owned_consumable, false},
      {boost, false, false, 0, CardState::not_owned, false},
      {freeze, true, false, 2, CardState::owned_consumable, false},  // spent only by the streak
  };
  for (const auto& c : cases) {
    // The two flags are printed straight after the id, so a failure for an owned, unworn hat reads
    // "party_hat10".
    EXPECT_EQ(card_state(c.item, c.owned, c.equipped), c.state) << c.item.id << c.owned << c.equipped;
    EXPECT_EQ(shows_use(c.item, c.owned, c.quantity), c.use) << c.item.id << c.quantity;
  }
}

TEST(ShopRecordsTest, AccentsLabelsAndPills) {
  const std::pair<const char*, const char*> accents[] = {
      {"hat", "blush"},  {"glasses", "blue"}, {"scarf", "destructive"}, {"cape", "purple"},
      {"Hat", "accent"}, {"", "accent"},      {"wings", "accent"}};
  // Sub-categories match with case intact; "Hat", an empty string and an unknown name all fall
  // back to "accent".
  for (const auto& [sub, accent] : accents) EXPECT_EQ(accent_role_for(sub), accent) << sub;

  const ShopItem hat = item("party_hat", ShopCategory::cosmetic, 100);
  EXPECT_EQ(buy_label(hat), "Buy Party Hat for 100 gems");
  // The flag says whether the price can be paid, and it replaces the whole hint rather than adding
  // to it.
  EXPECT_EQ(buy_hint(hat, true), "Purchases Party Hat");
  EXPECT_EQ(buy_hint(hat, false), "Insufficient gems");
  EXPECT_EQ(quantity_text(3), "x3");
}

TEST(ShopRecordsTest, EntranceIndicesFollowTheTwelveStarterTiles) {
  std::vector<int> consumables, cosmetics;
  // Shop tiles continue the numbering after twelve starter tiles: a consumable gets 12 plus its
  // position, and a cosmetic also adds the number of consumables. With three consumables the fifth
  // cosmetic gets 12 + 3 + 4 = 19.
  for (int i = 0; i < 3; ++i) consumables.push_back(consumable_entrance_index(i));
  for (int i = 0; i < 5; ++i) cosmetics.push_back(cosmetic_entrance_index(3, i));
  EXPECT_EQ(consumables, (std::vector<int>{12, 13, 14}));
  EXPECT_EQ(cosmetics, (std::vector<int>{15, 16, 17, 18, 19}));
  // With no consumables, cosmetics take over directly at 12, leaving no gap.
  EXPECT_EQ(cosmetic_entrance_index(0, 0), 12);
}

TEST(ShopRecordsTest, PurchaseDialogAndBalanceTexts) {
  const ShopItem cap = item("grad_cap", ShopCategory::cosmetic, 150, "Graduation Cap");
  EXPECT_EQ(purchase_title(cap), "Buy Graduation Cap for 150 gems?");
  EXPECT_EQ(purchase_message(cap, 400), "After purchase: 250 gems remaining");
  // 100 - 150 would be -50; the remainder is floored at 0 so that the dialog never shows a
  // negative balance.
  EXPECT_EQ(purchase_message(cap, 100), "After purchase: 0 gems remaining");
  // Without a selected item the title still has placeholder wording, but the message is empty.
  EXPECT_EQ(purchase_title(std::nullopt), "Buy item for 0 gems?");
  EXPECT_EQ(purchase_message(std::nullopt, 400), "");

  EXPECT_EQ(balance_label(120, false), "Gem balance: 120");
  EXPECT_EQ(balance_label(120, true), "Gem balance: 120, double gems active");
  // The price comes first and the balance second: 20 - 5 leaves 15 to find.
  EXPECT_EQ(shortfall_text(20, 5), "Not enough gems! You need 15 more.");
  EXPECT_TRUE(is_core_shortfall("Not enough gems: have 74, need 75"));
  EXPECT_FALSE(is_core_shortfall("Already owned: party_hat"));
}

TEST(ShopRecordsTest, CountdownShowsWholeMinutesAndSeconds) {
  // Minutes are not carried into hours: 3661 seconds are 61 minutes and 1 second, hence "61:01".
  // Zero and negative values give an empty text instead of "00:00".
  const std::pair<int64_t, const char*> cases[] = {{90, "01:30"}, {3600, "60:00"}, {3661, "61:01"},
                                                   {1, "00:01"},  {0, ""},         {-5, ""}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(countdown_text(seconds), text) << seconds;
  EXPECT_EQ(countdown_accessibility(90), "Double gems active. 1 minutes 30 seconds remaining.");
}

TEST(ShopRecordsTest, StarterProgressIsAWholePercentClamped) {
  // The percentage is cut, not rounded: 0.999 shows 99%, so 100% appears only once progress
  // reaches 1. Values outside 0 to 1 are clamped. NaN needs its own row because it compares false
  // with every bound and can slip through a plain clamp, and converting it to an integer is
  // undefined.
  const std::pair<double, const char*> cases[] = {{0.426, "42%"},
                                                  {0.999, "99%"},
                                                  {1.0, "100%"},
                                                  {0.0, "0%"},
                                                  {1.7, "100%"},
                                                  {-0.2, "0%"},
                                                  {std::numeric_limits<double>::quiet_NaN(), "0%"},
                                                  {std::numeric_limits<double>::infinity(), "100%"}};
  for (const auto& [progress, text] : cases) EXPECT_EQ(progress_percent(progress), text) << progress;
  EXPECT_EQ(download_label("Spanish"), "Download Spanish deck");
}

}  // namespace
}  // namespace travik::features::shop
