/*
 * Exercises the database facade's gem, shop, worn-item, streak and mascot calls against a store
 * that the tests fill and inspect with plain SQL. The fixture's helpers insert the starting rows,
 * a facade call then runs through db_, and both its reply and the rows left behind are compared.
 * Refusals are checked the same way: the exact error first, then that balances and items did not
 * move. Most dates are passed in as fixed text, but reading stats, the dashboard and the dismissal
 * stamp use the system clock, so those tests derive their days from it. Several tests build on the
 * state left by their earlier calls, which makes the order of statements within a test matter.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <stdexcept>

#include "core/clock/wall_clock.h"
#include "core/gamification/gamification_service.h"
#include "core/gamification/stats_repo.h"
#include "core/store/types/calendar.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/time_zone.h"

namespace travik::facade {
namespace {

// Rows are written directly instead of through the facade, so a test can start from states that no
// single call would produce, such as an owned item with quantity 0.
class GamificationOperationsTest : public testing::FacadeTest {
 protected:
  void stats(int32_t streak, int32_t gems, const std::string& last_day, int32_t longest,
             const std::string& user_id = "local") {
    // Replacing deletes the old row of the same user first, so a test can call this repeatedly.
    // Columns not named here, the alert dismissal among them, fall back to their defaults each
    // time.
    exec(
        fmt::format("INSERT OR REPLACE INTO user_stats (user_id, streak, gems, last_review_date, longest_streak)"
                    " VALUES ('{}', {}, {}, '{}', {})",
                    user_id, streak, gems, last_day, longest));
  }

  // The owner is fixed to 'local', and no gems are charged. Tests of other users rely on those
  // users having no items.
  void item(const std::string& id, const std::string& name, int32_t quantity, int32_t equipped = 0) {
    exec(
        fmt::format("INSERT INTO user_items (id, user_id, item_name, quantity, equipped)"
                    " VALUES ('{}', 'local', '{}', {}, {})",
                    id, name, quantity, equipped));
  }

  int64_t gems() { return count("SELECT gems FROM user_stats WHERE user_id = 'local'"); }
  int64_t quantity(const std::string& name) {
    // SUM over no rows is NULL, which COALESCE turns into 0, so a missing row and a row with
    // quantity 0 read the same here. The sum is not narrowed to a user.
    return count("SELECT COALESCE(SUM(quantity), 0) FROM user_items WHERE item_name = '" + name + "'");
  }

  // Reduces results of different value types to one comparable type: the error, or nothing on
  // success. This is what lets the poisoned-lock test keep all its calls in one table.
  template <class T>
  static std::optional<FfiError> error_of(const FfiResult<T>& result) {
    if (result) return std::nullopt;
    return result.error();
  }

  template <class T>
  static T ok(FfiResult<T> result) {
    // The error is only read when the expectation fails, since gtest evaluates the streamed part
    // on failure alone. A failed call is recorded and a default value returned, so the test runs
    // on instead of stopping.
    EXPECT_TRUE(result.has_value()) << result.error().display();
    return result.value_or(T{});
  }
};

TEST_F(GamificationOperationsTest, UserStatsOfAUserWithoutARowAreZeros) {
  EXPECT_EQ(ok(db_->get_user_stats("nobody")), (FfiUserStats{0, 0, "", 0}));

  // The streak is the one standing today: none without a last day, none
  // once days were missed, the stored one while it stands.
  exec("INSERT INTO user_stats (user_id, streak, gems, longest_streak) VALUES ('undated', 2, 9, 4)");
  // The stored streak of 2 reads as 0 because no last day backs it, while the 9 gems and the
  // longest streak of 4 come back untouched.
  EXPECT_EQ(ok(db_->get_user_stats("undated")), (FfiUserStats{0, 9, "", 4}));
  // Today comes from the same local clock the streak is judged by; a UTC date could be a day off
  // and make a standing streak look broken.
  const std::string today = format_date(system_clock()->local_now().date);
  stats(6, 140, today, 11);
  EXPECT_EQ(ok(db_->get_user_stats("local")), (FfiUserStats{6, 140, today, 11}));
  stats(6, 140, "2026-03-09", 11);
  // Only the current streak is recomputed on reading. The last day and the longest streak of 11
  // are still reported as stored.
  EXPECT_EQ(ok(db_->get_user_stats("local")), (FfiUserStats{0, 140, "2026-03-09", 11}));
}

TEST_F(GamificationOperationsTest, TheShopHoldsTheEightItemsInCatalogOrder) {
  // The whole vector is compared, so a changed price, text, icon, position or an extra item fails
  // the test. Other tests here depend on these prices, for example 200 for hero_cape.
  const std::vector<FfiShopItem> expected = {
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
  EXPECT_EQ(db_->get_shop_catalog(), expected);
}

// Every operation but the catalog needs the database mutex; once it is
// poisoned they all fail with its text and the catalog still answers.
TEST_F(GamificationOperationsTest, APoisonedDatabaseLockStopsEveryOperationButTheCatalog) {
  // The exception is thrown while with_store holds the lock. It must reach the caller unchanged
  // and also leave the lock poisoned for the calls below.
  EXPECT_THROW(db_->with_store([](store::Connection) -> int { throw std::runtime_error("crash"); }),
               std::runtime_error);
  const FfiError poisoned = FfiError::database("Lock error: poisoned lock: another task failed inside");
  // A local reference lets each lambda capture the facade by name. The lambdas run only in the
  // loop further down, after the poisoning, and db outlives them.
  auto& db = *db_;
  // Each entry yields the operation's error, or none when it succeeded.
  const std::vector<std::pair<const char*, std::function<std::optional<FfiError>()>>> operations = {
      {"get_user_stats", [&] { return error_of(db.get_user_stats("local")); }},
      {"get_user_items", [&] { return error_of(db.get_user_items("local")); }},
      {"get_equipped_items", [&] { return error_of(db.get_equipped_items("local")); }},
      {"purchase_item", [&] { return error_of(db.purchase_item("local", "scarf", 75)); }},
      {"equip_cosmetic", [&] { return error_of(db.equip_cosmetic("local", "scarf")); }},
      {"unequip_cosmetic", [&] { return error_of(db.unequip_cosmetic("local", "scarf")); }},
      {"use_consumable", [&] { return error_of(db.use_consumable("local", "double_gems", "2026-03-10T12:00:00")); }},
      {"is_double_gems_active", [&] { return error_of(db.is_double_gems_active("local", "2026-03-10T12:00:00")); }},
      {"award_review_gems", [&] { return error_of(db.award_review_gems("local", 3, false)); }},
      {"award_session_bonus", [&] { return error_of(db.award_session_bonus("local", false)); }},
      {"update_streak", [&] { return error_of(db.update_streak("local", "2026-03-10")); }},
      {"dismiss_streak_alert", [&] { return error_of(db.dismiss_streak_alert("local")); }},
      {"get_mascot_state_v2",
       [&] {
         return error_of(db.get_mascot_state_v2({"local", 9, "2026-03-10", "review", "1.0"}));
       }},
  };
  // The arguments hardly matter, since the lock error has to come before any look at the data:
  // 'local' owns no scarf here, yet equipping one reports the lock and not a missing item.
  for (const auto& [name, call] : operations) EXPECT_EQ(call(), poisoned) << name;
  EXPECT_EQ(db_->get_shop_catalog().size(), 8u);
}

// The balance is followed through three purchases: 500 - 200 = 300 after the cape, then 300 - 75 -
// 75 = 150 after two freezes.
TEST_F(GamificationOperationsTest, BuyingChargesTheCatalogPriceAndReturnsTheOwnedItem) {
  stats(0, 500, "2026-03-09", 0);

  FfiUserItem cape = ok(db_->purchase_item("local", "hero_cape", 200));
  // A new version-4 id: 36 characters, hyphenated, version digit 4.
  ASSERT_EQ(cape.id.size(), 36u);
  // The groups of such an id have 8, 4, 4, 4 and 12 characters, so the third group starts at 8 + 1
  // + 4 + 1 = 14, where the version digit stands. The size is asserted first because this index
  // needs it.
  EXPECT_EQ(cape.id[14], '4') << cape.id;
  EXPECT_EQ(cape.id.find_first_not_of("0123456789abcdef-"), std::string::npos) << cape.id;
  EXPECT_EQ(cape, (FfiUserItem{cape.id, "hero_cape", 1, false}));
  EXPECT_EQ(gems(), 300);

  FfiUserItem first = ok(db_->purchase_item("local", "streak_freeze", 75));
  FfiUserItem second = ok(db_->purchase_item("local", "streak_freeze", 75));
  // Buying a consumable again raises the quantity of the row already there and keeps its id. That
  // is why two rows, not three, are expected in the end.
  EXPECT_EQ(second, (FfiUserItem{first.id, "streak_freeze", 2, false}));
  EXPECT_EQ(gems(), 150);
  EXPECT_EQ(ok(db_->get_user_items("local")).size(), 2u);
}

// The starting balance of 80 is chosen so that each refusal has its own cause: it covers the scarf
// at 75, leaving ownership as the only obstacle, but not the party hat at 100.
TEST_F(GamificationOperationsTest, RefusedPurchasesChangeNothing) {
  stats(0, 80, "2026-03-09", 0);
  item("owned", "scarf", 1);
  struct Case {
    const char* item;
    int32_t cost;
    const char* display;
  };
  // Names are matched with case, so "Scarf" is unknown. The party hat offered at 1 is refused for
  // its price although 80 gems would not cover 100 either, which pins the price check ahead of the
  // balance check.
  const Case cases[] = {
      {"crown", 10, "Invalid input: Unknown item: crown"},
      {"Scarf", 75, "Invalid input: Unknown item: Scarf"},
      {"party_hat", 100, "Invalid input: Not enough gems: have 80, need 100"},
      {"scarf", 75, "Invalid input: Already owned: scarf"},
      // The shop sets the price: a cheaper or negative cost is no discount.
      {"party_hat", 1, "Invalid input: Wrong price for party_hat: 1 (the price is 100)"},
      {"nerd_glasses", -50, "Invalid input: Wrong price for nerd_glasses: -50 (the price is 50)"},
  };
  for (const Case& c : cases) {
    auto bought = db_->purchase_item("local", c.item, c.cost);
    ASSERT_FALSE(bought.has_value()) << c.item;
    EXPECT_EQ(bought.error().kind(), FfiError::Kind::InvalidInput);
    EXPECT_EQ(bought.error().display(), c.display);
  }
  EXPECT_EQ(gems(), 80);
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_items"), 1);

  // A user without a stats row counts as having 0 gems; the missing row is not an error of its
  // own. Here message() is compared, which lacks the "Invalid input: " prefix that display() adds.
  auto without_row = db_->purchase_item("newcomer", "nerd_glasses", 50);
  ASSERT_FALSE(without_row.has_value());
  EXPECT_EQ(without_row.error().message(), "Not enough gems: have 0, need 50");
}

TEST_F(GamificationOperationsTest, EquippingWearsOneItemPerCategoryAndReturnsTheWornItems) {
  item("hat1", "party_hat", 1, 1);
  item("hat2", "grad_cap", 1);
  item("glasses", "nerd_glasses", 1, 1);
  item("freeze", "streak_freeze", 3);

  // Both hats share the "hat" category, so wearing the graduation cap takes off the party hat. The
  // glasses belong to another category and stay on.
  std::vector<FfiUserItem> worn = ok(db_->equip_cosmetic("local", "grad_cap"));
  EXPECT_EQ(worn, (std::vector<FfiUserItem>{{"hat2", "grad_cap", 1, true}, {"glasses", "nerd_glasses", 1, true}}));
  EXPECT_EQ(ok(db_->get_equipped_items("local")), worn);

  ASSERT_TRUE(db_->unequip_cosmetic("local", "nerd_glasses").has_value());
  EXPECT_EQ(ok(db_->get_equipped_items("local")), (std::vector<FfiUserItem>{{"hat2", "grad_cap", 1, true}}));
  // Taking an item off only clears its equipped flag: the row and its quantity remain, including
  // the hat that was displaced by the cap.
  EXPECT_EQ(ok(db_->get_user_items("local")), (std::vector<FfiUserItem>{{"hat1", "party_hat", 1, false},
                                                                        {"hat2", "grad_cap", 1, true},
                                                                        {"glasses", "nerd_glasses", 1, false},
                                                                        {"freeze", "streak_freeze", 3, false}}));
}

TEST_F(GamificationOperationsTest, WhatCannotBeWornIsRefusedWithItsReason) {
  // A row with quantity 0 is different from no row. The scarf is reported as "Item not owned",
  // whereas hero_cape, which has no row at all, is reported as not found.
  item("gone", "scarf", 0);
  item("freeze", "streak_freeze", 2);
  struct Case {
    std::function<FfiResult<void>()> call;
    FfiError error;
  };
  auto& db = *db_;
  // equip_cosmetic returns the worn items and unequip_cosmetic returns nothing. This wrapper drops
  // the list and passes on the error, so both fit the one function type in the table.
  auto equip = [&](const char* name) {
    // The name is captured by copy because the inner lambda is called long after equip has
    // returned; a reference to the parameter would dangle by then.
    return [&db, name]() -> FfiResult<void> {
      auto r = db.equip_cosmetic("local", name);
      if (!r) return ffi_fail(r.error());
      return {};
    };
  };
  const Case cases[] = {
      {equip("hero_cape"), FfiError::not_found("UserItem with id 'hero_cape'")},
      {equip("scarf"), FfiError::invalid_input("Item not owned: scarf")},
      {equip("streak_freeze"), FfiError::invalid_input("Not a cosmetic: streak_freeze")},
      {[&] { return db.unequip_cosmetic("local", "hero_cape"); }, FfiError::not_found("UserItem with id 'hero_cape'")},
  };
  for (const Case& c : cases) {
    auto result = c.call();
    ASSERT_FALSE(result.has_value()) << c.error.message();
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_EQ(ok(db_->get_user_items("local")).size(), 2u);
}

TEST_F(GamificationOperationsTest, DoubleGemsStartAnHourLongBoost) {
  item("boost", "double_gems", 2);
  // Owning two boosts is not enough; one has to be used before the boost counts as active.
  EXPECT_FALSE(ok(db_->is_double_gems_active("local", "2026-03-10T12:00:00")));

  FfiConsumableResult used = ok(db_->use_consumable("local", "double_gems", "2026-03-10T12:00:00"));
  EXPECT_EQ(used, (FfiConsumableResult{"double_gems", 1, "2026-03-10T13:00:00"}));
  // The hour includes its start and excludes its end: used at 12:00:00, the boost still holds at
  // 12:59:59 and is over at exactly 13:00:00.
  EXPECT_TRUE(ok(db_->is_double_gems_active("local", "2026-03-10T12:59:59")));
  EXPECT_FALSE(ok(db_->is_double_gems_active("local", "2026-03-10T13:00:00")));
  EXPECT_FALSE(ok(db_->is_double_gems_active("nobody", "2026-03-10T12:00:00")));
}

TEST_F(GamificationOperationsTest, UsingAConsumableSpendsOneUntilNoneRemain) {
  item("freeze", "streak_freeze", 1);
  item("boost", "double_gems", 2);
  EXPECT_EQ(ok(db_->use_consumable("local", "double_gems", "2026-03-10T12:00:00")),
            (FfiConsumableResult{"double_gems", 1, "2026-03-10T13:00:00"}));
  // The expiry is stored with the user, so it can be read back later and matches the one returned
  // by use_consumable.
  EXPECT_EQ(ok(db_->get_double_gems_expiry("local")), "2026-03-10T13:00:00");
  EXPECT_EQ(ok(db_->get_double_gems_expiry("nobody")), "");

  struct Case {
    const char* item;
    const char* now;
    FfiError error;
  };
  const Case cases[] = {
      {"streak_freeze", "2026-03-10T12:00:00",
       FfiError::invalid_input("A streak freeze is used automatically when you miss a day")},
      {"double_gems", "soon", FfiError::invalid_input("Invalid timestamp for double_gems: soon")},
      {"hero_cape", "2026-03-10T12:00:00", FfiError::not_found("UserItem with id 'hero_cape'")},
  };
  // Each refusal has to come before anything is spent. An unreadable time in particular must be
  // noticed before the quantity is lowered, or the user would lose a boost without getting its
  // hour.
  for (const Case& c : cases) {
    auto used = db_->use_consumable("local", c.item, c.now);
    ASSERT_FALSE(used.has_value()) << c.item;
    EXPECT_EQ(used.error(), c.error);
  }
  EXPECT_EQ(quantity("double_gems"), 1);    // the unreadable time spent nothing
  EXPECT_EQ(quantity("streak_freeze"), 1);  // a freeze is kept for the streak
}

TEST_F(GamificationOperationsTest, GemsArePaidPerCardAndPerSession) {
  struct Case {
    std::function<FfiResult<int32_t>()> award;
    int32_t credited;
  };
  auto& db = *db_;
  // Doubling follows the flag passed by the caller, as no boost is ever used in this test: 7 cards
  // pay 7 or 14 gems, and the session bonus is 10 or 20.
  const Case cases[] = {
      {[&] { return db.award_review_gems("local", 7, false); }, 7},
      {[&] { return db.award_review_gems("local", 7, true); }, 14},
      {[&] { return db.award_review_gems("local", 0, true); }, 0},
      {[&] { return db.award_session_bonus("local", false); }, 10},
      {[&] { return db.award_session_bonus("local", true); }, 20},
  };
  int32_t total = 0;
  // The awards add up in one balance, so the cases run in order: 7, 21, 21, 31 and finally 51.
  // Zero cards are accepted and pay nothing, unlike the negative count below, which is an error.
  for (const Case& c : cases) {
    EXPECT_EQ(ok(c.award()), c.credited);
    total += c.credited;
    // A new user's first gems are kept: the row is made on the first award.
    EXPECT_EQ(ok(db_->get_user_stats("local")).gems, total);
  }

  auto negative = db_->award_review_gems("local", -3, false);
  ASSERT_FALSE(negative.has_value());
  EXPECT_EQ(negative.error(), FfiError::invalid_input("Invalid card count: -3"));
  EXPECT_EQ(gems(), total);
}

// A streak growing to a milestone pays 5 daily gems plus the bonus, and
// some milestones give streak freezes.
TEST_F(GamificationOperationsTest, StreakMilestonesPayTheirBonusesOnce) {
  struct Case {
    int32_t milestone;
    int32_t bonus;
    int32_t freezes;
  };
  const Case cases[] = {{7, 25, 0},     {30, 100, 0},   {100, 250, 1},  {200, 400, 0},
                        {365, 1000, 2}, {500, 1500, 0}, {1000, 3000, 3}};
  for (const Case& c : cases) {
    // Freezes given by an earlier milestone would otherwise be counted again for the next one.
    exec("DELETE FROM user_items");
    // The streak starts one day short of the milestone with its last day directly before the
    // update, so a single call reaches it. For 7: 10 gems at first, 5 + 25 = 30 paid, 40 stored.
    stats(c.milestone - 1, 10, "2026-03-09", c.milestone - 1);
    EXPECT_EQ(ok(db_->update_streak("local", "2026-03-10")),
              (FfiStreakResult{c.milestone, c.milestone, 5 + c.bonus, true, false, c.milestone}))
        << c.milestone;
    // The stored row is compared here because get_user_stats would judge the streak against the
    // system clock, while the days in this test are fixed.
    EXPECT_EQ(stored_stats("local"), (FfiUserStats{c.milestone, 15 + c.bonus, "2026-03-10", c.milestone}));
    EXPECT_EQ(quantity("streak_freeze"), c.freezes) << c.milestone;

    // The same day again: nothing more.
    EXPECT_EQ(ok(db_->update_streak("local", "2026-03-10")),
              (FfiStreakResult{c.milestone, c.milestone, 0, false, false, 0}));
  }

  // Between milestones the day pays its 5 gems alone.
  stats(8, 0, "2026-03-09", 20);
  EXPECT_EQ(ok(db_->update_streak("local", "2026-03-10")), (FfiStreakResult{9, 20, 5, true, false, 0}));
}

TEST_F(GamificationOperationsTest, MissedDaysAreBridgedByFreezesOrRestartTheStreak) {
  stats(4, 0, "2026-03-07", 4);  // the 8th and 9th were missed
  item("freeze", "streak_freeze", 2);
  // Each missed day costs one freeze, so both are used up and the streak goes on from 4 to 5 as if
  // there had been no gap.
  EXPECT_EQ(ok(db_->update_streak("local", "2026-03-10")), (FfiStreakResult{5, 5, 5, true, true, 0}));
  EXPECT_EQ(quantity("streak_freeze"), 0);

  // The 11th and 12th were missed and no freeze is left, so the streak restarts at 1. The longest
  // stays 5, and the day still earns its 5 gems.
  EXPECT_EQ(ok(db_->update_streak("local", "2026-03-13")), (FfiStreakResult{1, 5, 5, true, false, 0}));

  auto bad = db_->update_streak("local", "13/03/2026");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind(), FfiError::Kind::InvalidInput);
  EXPECT_TRUE(bad.error().message().starts_with("Invalid date: ")) << bad.error().message();
}

// The alert is hidden for the rest of the local day on the home screen.
TEST_F(GamificationOperationsTest, DismissingTheStreakAlertHidesItOnTheDashboard) {
  // Going through a day number makes the subtraction right across month and year ends: one day
  // before the first of a month is the last day of the month before.
  std::string yesterday = format_date(civil_from_days(days_from_civil(system_clock()->local_now().date) - 1));
  // A streak whose last day is yesterday still stands but has no review today, which is what puts
  // it at risk. The assertion after it proves that the alert was there to be hidden.
  stats(5, 40, yesterday, 5);
  ASSERT_TRUE(ok(db_->get_dashboard_critical("local")).streak_at_risk_message.has_value());

  ASSERT_TRUE(db_->dismiss_streak_alert("local").has_value());
  EXPECT_FALSE(ok(db_->get_dashboard_critical("local")).streak_at_risk_message.has_value());
  // Dismissing hides the message only; the streak, gems and last day are left as they were.
  EXPECT_EQ(ok(db_->get_user_stats("local")), (FfiUserStats{5, 40, yesterday, 5}));

  // A user without a row gets a zero row carrying the dismissal.
  ASSERT_TRUE(db_->dismiss_streak_alert("newcomer").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_stats WHERE user_id = 'newcomer' AND streak = 0 AND gems = 0"
                  " AND streak_alert_dismissed_at IS NOT NULL"),
            1);
}

// Far east and far west of UTC: at any instant at least one of the two local
// days differs from the UTC day, so a UTC stamp cannot pass for a local one.
TEST_F(GamificationOperationsTest, DismissingStampsTheLocalWallClock) {
  // The zones lie at UTC+14 and UTC-11, 25 hours apart, so their local days always differ from
  // each other. The second pass also has to overwrite the stamp that the first one left on u1.
  for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
    travik::testing::ScopedTimeZone pinned(zone);
    ASSERT_TRUE(db_->dismiss_streak_alert("u1").has_value());
    const std::string local_day = format_date(system_clock()->local_now().date);
    const std::string stamp = text("SELECT streak_alert_dismissed_at FROM user_stats WHERE user_id = 'u1'");
    // Ten characters of date, one separator and eight of time make 19, so the stamp carries
    // neither fractions nor a zone suffix.
    EXPECT_EQ(stamp.size(), 19u) << stamp;
    EXPECT_EQ(stamp.substr(0, 10), local_day) << zone;
    // The stamp is also read back by the repository's own check for the same local day. A store
    // error becomes false through value_or and fails the test as well.
    auto dismissed = db_->with_store([&](store::Connection conn) {
      return lift(gamification::StatsRepo(conn).is_streak_alert_dismissed("u1", local_day));
    });
    EXPECT_TRUE(dismissed.value_or(false)) << zone;
  }
}

TEST_F(GamificationOperationsTest, TheMascotStateCarriesEveryFactOfTheService) {
  // The reviews run again, hard, good from newest to oldest. Counting back from the newest gives a
  // hard streak of 2 that ends at the good one, and only the review stamped now counts as a lapse
  // today.
  exec(R"(INSERT INTO user_preferences (user_id, display_name) VALUES ('local', 'Ada');
          INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Spanish');
          INSERT INTO cards (id, deck_id, front_content, back_content, last_review)
            VALUES ('c1', 'd1', 'q', 'a', '2026-03-09T18:00:00.000Z');)");
  // Lapses are counted for the current UTC day, so this review needs the real time. The days since
  // the last review come from the fixed date passed in instead: from the 9th to the 10th is 1.
  const std::string now = format_canonical(system_clock()->utc_now());
  exec(
      "INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) VALUES"
      " ('r1', 'c1', 'local', 'again', '" +
      now +
      "'),"
      " ('r2', 'c1', 'local', 'hard', '2000-01-02T00:00:00.000Z'),"
      " ('r3', 'c1', 'local', 'good', '2000-01-01T00:00:00.000Z')");
  stats(7, 0, "2026-03-09", 9);
  item("freeze", "streak_freeze", 1);

  FfiMascotState state = ok(db_->get_mascot_state_v2({"local", 15, "2026-03-10", "review", "1.2.3"}));
  // Mood and dialogue are taken from the service itself, called with the same inputs, so rewording
  // a line does not break this test. The other facts are spelled out by hand.
  auto core = db_->with_store([](store::Connection conn) {
    return lift(gamification::GamificationService(conn).compute_mascot_state_v2(
        "local", 15, "2026-03-10", system_clock()->utc_now().date, "review"));
  });
  ASSERT_TRUE(core.has_value());
  EXPECT_EQ(state, (FfiMascotState{.mood = core->mood,
                                   .dialogue = core->dialogue,
                                   .streak_at_risk = true,
                                   .has_streak_freeze = true,
                                   .days_since_review = 1,
                                   .completed_today = false,
                                   .name_token = "Ada",
                                   .deck_token = "Spanish",
                                   .hard_streak_count = 2,
                                   .lapses_today = 1,
                                   .is_first_ever_review = false,
                                   .longest_streak = 9}));
  EXPECT_FALSE(state.dialogue.empty());
  // A brace left in the text would mean a placeholder that was not filled with its name or deck.
  EXPECT_EQ(state.dialogue.find('{'), std::string::npos) << state.dialogue;

  // The version is not read.
  EXPECT_EQ(ok(db_->get_mascot_state_v2({"local", 15, "2026-03-10", "review", ""})), state);
}

TEST_F(GamificationOperationsTest, StorageFailuresArriveAsDatabaseErrors) {
  // With the table gone, SQLite's own message has to reach the caller as a database error, and not
  // as an empty list of items.
  exec("DROP TABLE user_items");
  auto items = db_->get_user_items("local");
  ASSERT_FALSE(items.has_value());
  EXPECT_EQ(items.error().display(), "Database error: no such table: user_items");
  auto worn = db_->get_equipped_items("local");
  ASSERT_FALSE(worn.has_value());
  EXPECT_EQ(worn.error(), FfiError::database("no such table: user_items"));
}

}  // namespace
}  // namespace travik::facade
