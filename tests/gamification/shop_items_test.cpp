/*
 * Runs GamificationService against the fixture's database through buying, equipping, unequipping
 * and using shop items. A test seeds rows with give_gems and put_item, makes one or more service
 * calls and reads the tables back, so both the returned value and the stored state are checked.
 * Purchases and consumables touch user_items as well as user_stats, and a refused or failed call
 * must leave both as they were. Two tests force such a failure with a trigger that aborts updates
 * of user_stats.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/gamification/gamification_service.h"
#include "tests/gamification/gamification_fixture.h"

namespace travik::gamification {
namespace {

class ShopItemsTest : public GamificationTest {
 protected:
  // Builds a new service over the shared connection at each call, so what one call leaves for the
  // next is found in the database and not in a service object.
  GamificationService service() const { return GamificationService(conn()); }

  void give_gems(int32_t gems, const std::string& user_id = "local") const {
    // The fields other than gems get fixed values, so a test that compares the whole row also
    // notices a purchase that changes the streak or the last day.
    put_stats(UserStats{user_id, 4, gems, "2026-03-09", 6});
  }

  UserItem buy(const std::string& item_name, int32_t cost) const {
    auto bought = service().purchase_item("local", item_name, cost);
    // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function that
    // returns a value. The streamed error() is evaluated only when the check fails, which is the
    // one case where there is an error to read.
    EXPECT_TRUE(bought.has_value()) << bought.error().display();
    // After a failed purchase the test goes on with an empty item, and its later comparisons fail
    // instead of reading a value that isn't there.
    return bought.value_or(UserItem{});
  }

  std::vector<std::string> worn() const {
    std::vector<std::string> names;
    for (const UserItem& item : items_of("local")) {
      if (item.equipped != 0) names.push_back(item.item_name);
    }
    // Sorted by name so that expectations don't depend on the order of the rows.
    std::ranges::sort(names);
    return names;
  }
};

bool is_uuid_v4(const std::string& id) {
  // The length is tested first, so that id[14] and the loop below stay inside the string. Position
  // 14 is the first digit after the second dash, which holds the version.
  if (id.size() != 36 || id[14] != '4') return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // Dash positions must hold a dash, and the others a lower-case hex digit; an upper-case A to F
    // is rejected.
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

TEST_F(ShopItemsTest, BuyingACosmeticCreatesOneUnwornRowAndChargesThePrice) {
  give_gems(160);
  UserItem bought = buy("grad_cap", 150);
  EXPECT_TRUE(is_uuid_v4(bought.id)) << bought.id;
  // The id is new at each purchase, so it is checked for its form above and then copied into the
  // expected row. A bought cosmetic starts with quantity 1 and equipped 0.
  EXPECT_EQ(bought, (UserItem{bought.id, "local", "grad_cap", 1, 0}));
  EXPECT_EQ(items_of("local"), std::vector<UserItem>{bought});
  // 160 - 150 leaves 10 gems, and the other stats fields keep what give_gems wrote.
  EXPECT_EQ(stats_of("local"), (UserStats{"local", 4, 10, "2026-03-09", 6}));
}

TEST_F(ShopItemsTest, BuyingAConsumableAgainAddsToItsOneRow) {
  give_gems(250);
  UserItem first = buy("double_gems", 100);
  UserItem second = buy("double_gems", 100);
  // The second purchase returns the same row id with quantity 2, so a consumable stacks in one
  // row. Both units are paid for: 250 - 100 - 100 = 50.
  EXPECT_EQ(second, (UserItem{first.id, "local", "double_gems", 2, 0}));
  EXPECT_EQ(items_of("local"), std::vector<UserItem>{second});
  EXPECT_EQ(stats_of("local")->gems, 50);
}

TEST_F(ShopItemsTest, BuyingAnOwnedCosmeticAgainIsRefusedAndCostsNothing) {
  give_gems(300);
  buy("party_hat", 100);
  auto again = service().purchase_item("local", "party_hat", 100);
  ASSERT_FALSE(again.has_value());
  // A cosmetic can be owned once. Only the first purchase is charged, so the balance stays at 300
  // - 100 = 200.
  EXPECT_EQ(again.error(), TravikError::invalid_input("Already owned: party_hat"));
  EXPECT_EQ(stats_of("local")->gems, 200);
  EXPECT_EQ(items_of("local").size(), 1u);
}

TEST_F(ShopItemsTest, TheBalanceMustCoverThePrice) {
  struct Case {
    int32_t gems;
    bool bought;
    int32_t gems_after;
  };
  // The boundary is inclusive: 75 gems buy the 75-gem scarf and leave 0, while 74 are refused and
  // stay 74.
  const Case cases[] = {{75, true, 0}, {74, false, 74}, {0, false, 0}};
  for (const Case& c : cases) {
    // Without this, the scarf bought in the first case would still be there when the later cases
    // expect an empty item list.
    exec("DELETE FROM user_items");
    give_gems(c.gems);
    auto bought = service().purchase_item("local", "scarf", 75);
    EXPECT_EQ(bought.has_value(), c.bought) << c.gems;
    if (!c.bought) {
      EXPECT_EQ(bought.error(),
                TravikError::invalid_input("Not enough gems: have " + std::to_string(c.gems) + ", need 75"));
      EXPECT_TRUE(items_of("local").empty());
    }
    EXPECT_EQ(stats_of("local")->gems, c.gems_after) << c.gems;
  }
}

TEST_F(ShopItemsTest, AUserWithoutAStatsRowHasNoGemsToSpend) {
  auto bought = service().purchase_item("local", "nerd_glasses", 50);
  ASSERT_FALSE(bought.has_value());
  EXPECT_EQ(bought.error(), TravikError::invalid_input("Not enough gems: have 0, need 50"));
  // A missing row counts as a balance of 0, and the refusal doesn't create one.
  EXPECT_EQ(stats_of("local"), std::nullopt);
}

TEST_F(ShopItemsTest, OnlyCatalogItemsAtTheCatalogPriceCanBeBought) {
  give_gems(1000);
  struct Case {
    const char* item;
    int32_t cost;
    const char* message;
  };
  // The caller's cost has to equal the catalog price and is not taken as the amount to charge.
  // Otherwise 0 would give the cape away and -200 would raise the balance by 200.
  const Case cases[] = {
      {"golden_trunk", 10, "Unknown item: golden_trunk"},
      {"Scarf", 75, "Unknown item: Scarf"},
      {"hero_cape", 0, "Wrong price for hero_cape: 0 (the price is 200)"},
      {"hero_cape", 1, "Wrong price for hero_cape: 1 (the price is 200)"},
      {"hero_cape", -200, "Wrong price for hero_cape: -200 (the price is 200)"},
      {"streak_freeze", 76, "Wrong price for streak_freeze: 76 (the price is 75)"},
  };
  for (const Case& c : cases) {
    auto bought = service().purchase_item("local", c.item, c.cost);
    ASSERT_FALSE(bought.has_value()) << c.item << " " << c.cost;
    EXPECT_EQ(bought.error(), TravikError::invalid_input(c.message));
  }
  EXPECT_EQ(stats_of("local")->gems, 1000);
  EXPECT_TRUE(items_of("local").empty());
}

TEST_F(ShopItemsTest, AFailedChargeTakesBackTheItem) {
  give_gems(100);
  // Makes the charge fail inside the database while writes to user_items still work. The item list
  // can then only be empty if adding the item and charging for it succeed or fail together.
  exec("CREATE TRIGGER refuse_stats BEFORE UPDATE ON user_stats BEGIN SELECT RAISE(ABORT, 'stats locked'); END");
  auto bought = service().purchase_item("local", "party_hat", 100);
  ASSERT_FALSE(bought.has_value());
  EXPECT_EQ(bought.error(), TravikError::database("stats locked"));
  EXPECT_TRUE(items_of("local").empty());
}

TEST_F(ShopItemsTest, EquippingTakesOffOnlyTheWornItemOfTheSameCategory) {
  // Two hats for one user, the first one worn, next to a worn cape of another category and another
  // user's worn party hat. Equipping the second hat may take off the first and nothing else.
  put_item("hat1", "local", "party_hat", 1, 1);
  put_item("hat2", "local", "grad_cap", 1);
  put_item("glasses", "local", "cool_shades", 1);
  put_item("cape", "local", "hero_cape", 1, 1);
  put_item("other", "someone_else", "party_hat", 1, 1);

  auto worn_now = service().equip_cosmetic("local", "grad_cap");
  ASSERT_TRUE(worn_now.has_value()) << worn_now.error().display();
  // The call returns everything the user now wears, not just the item put on: the new hat and the
  // cape that was left alone.
  EXPECT_EQ(*worn_now,
            (std::vector<UserItem>{{"hat2", "local", "grad_cap", 1, 1}, {"cape", "local", "hero_cape", 1, 1}}));

  worn_now = service().equip_cosmetic("local", "cool_shades");
  ASSERT_TRUE(worn_now.has_value()) << worn_now.error().display();
  // No glasses were worn before, so the shades add a third item and take nothing off.
  EXPECT_EQ(worn(), (std::vector<std::string>{"cool_shades", "grad_cap", "hero_cape"}));
  EXPECT_EQ(worn_now->size(), 3u);
  EXPECT_EQ(item_of("someone_else", "party_hat")->equipped, 1);
}

TEST_F(ShopItemsTest, EquippingAWornItemAgainKeepsItWorn) {
  put_item("hat1", "local", "party_hat", 1, 1);
  // The item is itself the worn one of its category, so clearing the category must not leave it
  // off at the end.
  auto worn_now = service().equip_cosmetic("local", "party_hat");
  ASSERT_TRUE(worn_now.has_value());
  EXPECT_EQ(*worn_now, (std::vector<UserItem>{{"hat1", "local", "party_hat", 1, 1}}));
}

TEST_F(ShopItemsTest, EquippingIsRefusedForWhatCannotBeWorn) {
  put_item("dg", "local", "double_gems", 1);
  // A row with quantity 0 remains after an item is used up. It gets "Item not owned", whereas an
  // item with no row at all, like hero_cape below, gets not_found.
  put_item("gone", "local", "scarf", 0);
  // Owned but absent from the catalog, so it has no category and is refused in the same words as a
  // consumable.
  put_item("odd", "local", "mystery_box", 1);
  struct Case {
    const char* item;
    TravikError error;
  };
  const Case cases[] = {
      {"double_gems", TravikError::invalid_input("Not a cosmetic: double_gems")},
      {"mystery_box", TravikError::invalid_input("Not a cosmetic: mystery_box")},
      {"scarf", TravikError::invalid_input("Item not owned: scarf")},
      {"hero_cape", TravikError::not_found("UserItem", "hero_cape")},
  };
  for (const Case& c : cases) {
    auto worn_now = service().equip_cosmetic("local", c.item);
    ASSERT_FALSE(worn_now.has_value()) << c.item;
    EXPECT_EQ(worn_now.error(), c.error) << c.item;
  }
  EXPECT_TRUE(worn().empty());
}

TEST_F(ShopItemsTest, UnequippingTakesTheItemOffAndAcceptsAnyOwnedItem) {
  put_item("hat1", "local", "party_hat", 1, 1);
  put_item("dg", "local", "double_gems", 2);
  ASSERT_TRUE(service().unequip_cosmetic("local", "party_hat").has_value());
  // Taking off an item that is already off succeeds, so the call can be repeated. It needs just a
  // row for the item, which is why double_gems passes too and keeps its quantity of 2.
  ASSERT_TRUE(service().unequip_cosmetic("local", "party_hat").has_value());
  ASSERT_TRUE(service().unequip_cosmetic("local", "double_gems").has_value());
  EXPECT_TRUE(worn().empty());
  EXPECT_EQ(item_of("local", "double_gems")->quantity, 2);

  auto missing = service().unequip_cosmetic("local", "scarf");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), TravikError::not_found("UserItem", "scarf"));
}

TEST_F(ShopItemsTest, EquippedItemsAreTheWornRowsInStoredOrder) {
  put_item("a", "local", "scarf", 1, 1);
  put_item("b", "local", "party_hat", 1);
  put_item("c", "local", "hero_cape", 1, 1);
  auto worn_now = service().get_equipped_items("local");
  ASSERT_TRUE(worn_now.has_value());
  // Stored order and name order differ here: sorted by name, hero_cape would come before scarf.
  EXPECT_EQ(*worn_now, (std::vector<UserItem>{{"a", "local", "scarf", 1, 1}, {"c", "local", "hero_cape", 1, 1}}));
}

TEST_F(ShopItemsTest, UsingDoubleGemsStartsAnHourFromNow) {
  struct Case {
    const char* now;
    const char* expiry;
  };
  // The expiry is now plus one hour. A time with an offset is turned into UTC: 09:30+02:00 is
  // 07:30Z, which gives 08:30Z. A time without a zone gets an expiry without one.
  const Case cases[] = {
      {"2026-05-01T09:30:00Z", "2026-05-01T10:30:00Z"},
      {"2026-05-01T09:30:00+02:00", "2026-05-01T08:30:00Z"},
      {"2026-05-01T09:30:00", "2026-05-01T10:30:00"},
  };
  give_gems(0);
  put_item("dg", "local", "double_gems", 3);
  int32_t left = 3;
  for (const Case& c : cases) {
    auto used = service().use_consumable("local", "double_gems", c.now);
    ASSERT_TRUE(used.has_value()) << used.error().display();
    // The decrement runs once per case, as EXPECT_EQ evaluates its arguments once, so the expected
    // remainder goes 2, 1, 0 along with the stored quantity.
    EXPECT_EQ(*used, (ConsumableResult{"double_gems", --left, c.expiry})) << c.now;
    EXPECT_EQ(stats_text("double_gems_expires_at", "local"), c.expiry) << c.now;
  }
}

TEST_F(ShopItemsTest, ANewBoostReplacesTheRunningOne) {
  give_gems(0);
  put_item("dg", "local", "double_gems", 2);
  ASSERT_TRUE(service().use_consumable("local", "double_gems", "2026-05-01T09:30:00Z").has_value());
  ASSERT_TRUE(service().use_consumable("local", "double_gems", "2026-05-01T09:45:00Z").has_value());
  // The hour counts from the second use: 09:45 gives 10:45. Adding it to the first expiry of 10:30
  // would have given 11:30.
  EXPECT_EQ(stats_text("double_gems_expires_at", "local"), "2026-05-01T10:45:00Z");
  EXPECT_TRUE(service().is_double_gems_active("local", "2026-05-01T10:44:59Z").value_or(false));
  // The expiry itself is already outside the boost. The fallbacks are the opposite of the expected
  // answers, so an error can't pass for a result.
  EXPECT_FALSE(service().is_double_gems_active("local", "2026-05-01T10:45:00Z").value_or(true));
}

TEST_F(ShopItemsTest, ABoostUsedWithoutAStatsRowIsStillStored) {
  put_item("dg", "local", "double_gems", 1);
  ASSERT_TRUE(service().use_consumable("local", "double_gems", "2026-05-01T09:30:00Z").has_value());
  // The expiry lives in user_stats, so using the boost has to create a row for this user, with
  // zero stats and no last day.
  EXPECT_EQ(stats_of("local"), (UserStats{"local", 0, 0, std::nullopt, 0}));
  EXPECT_EQ(stats_text("double_gems_expires_at", "local"), "2026-05-01T10:30:00Z");
}

TEST_F(ShopItemsTest, AnUnreadableNowSpendsNothing) {
  give_gems(0);
  put_item("dg", "local", "double_gems", 1);
  // A day without a time can't be moved on by an hour. The refusal must come without a unit being
  // spent or an expiry being stored.
  auto used = service().use_consumable("local", "double_gems", "2026-05-01");
  ASSERT_FALSE(used.has_value());
  EXPECT_EQ(used.error(), TravikError::invalid_input("Invalid timestamp for double_gems: 2026-05-01"));
  EXPECT_EQ(item_of("local", "double_gems")->quantity, 1);
  EXPECT_EQ(stats_text("double_gems_expires_at", "local"), std::nullopt);
}

TEST_F(ShopItemsTest, AStreakFreezeIsNeverSpentByHand) {
  give_gems(0);
  put_item("sf", "local", "streak_freeze", 2);
  auto used = service().use_consumable("local", "streak_freeze", "2026-05-01T09:30:00Z");
  ASSERT_FALSE(used.has_value());
  // Refused although two are held, so the reason is the kind of item and not the quantity.
  // update_streak is what spends freezes.
  EXPECT_EQ(used.error(), TravikError::invalid_input("A streak freeze is used automatically when you miss a day"));
  EXPECT_EQ(item_of("local", "streak_freeze")->quantity, 2);
}

TEST_F(ShopItemsTest, UsingDoubleGemsSpendsOneUnitUntilNoneRemain) {
  give_gems(0);
  put_item("dg", "local", "double_gems", 1);
  auto used = service().use_consumable("local", "double_gems", "2026-05-01T09:30:00Z");
  ASSERT_TRUE(used.has_value()) << used.error().display();
  EXPECT_EQ(used->remaining_quantity, 0);
  // The row stays at quantity 0 once the last unit is spent. That makes the next use fail with "No
  // double_gems remaining", while a user who never had a row gets not_found.
  EXPECT_EQ(item_of("local", "double_gems")->quantity, 0);

  auto again = service().use_consumable("local", "double_gems", "2026-05-01T09:30:00Z");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), TravikError::invalid_input("No double_gems remaining"));

  auto never = service().use_consumable("nobody", "double_gems", "2026-05-01T09:30:00Z");
  ASSERT_FALSE(never.has_value());
  EXPECT_EQ(never.error(), TravikError::not_found("UserItem", "double_gems"));
}

TEST_F(ShopItemsTest, AFailedExpiryWriteGivesBackTheUnit) {
  give_gems(0);
  put_item("dg", "local", "double_gems", 1);
  // Lets the unit be taken from user_items but makes storing the expiry fail. A quantity of 1 at
  // the end shows that the two writes are undone as one.
  exec("CREATE TRIGGER refuse_stats BEFORE UPDATE ON user_stats BEGIN SELECT RAISE(ABORT, 'stats locked'); END");
  auto used = service().use_consumable("local", "double_gems", "2026-05-01T09:30:00Z");
  ASSERT_FALSE(used.has_value());
  EXPECT_EQ(used.error(), TravikError::database("stats locked"));
  EXPECT_EQ(item_of("local", "double_gems")->quantity, 1);
}

}  // namespace
}  // namespace travik::gamification
