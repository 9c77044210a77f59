// Buying, wearing and using shop items.
#include <fmt/format.h>

#include <algorithm>

#include "core/gamification/boost_expiry.h"
#include "core/gamification/gamification_service.h"
#include "core/gamification/in_transaction.h"
#include "core/gamification/item_repo.h"
#include "core/gamification/shop_catalog.h"
#include "core/gamification/stats_repo.h"
#include "core/store/types/uuid.h"

namespace travik::gamification {

namespace {

// Must equal the catalog id, since use_consumable compares the item name with it to decide whether
// a boost starts.
constexpr std::string_view kDoubleGems = "double_gems";
constexpr std::string_view kItemEntity = "UserItem";

// The user's row for the item; the not-found error when there is none.
Result<UserItem> owned_item(const ItemRepo& items, std::string_view user_id, std::string_view item_name) {
  auto found = items.find_by_user_and_name(user_id, item_name);
  if (!found) return fail(found.error());
  if (!*found) return fail(TravikError::not_found(std::string(kItemEntity), std::string(item_name)));
  return std::move(**found);
}

// Builds the row in memory only; grant_item stores it. The quantity of 1 already counts the unit
// being bought.
UserItem new_item(std::string_view user_id, std::string_view item_name) {
  return UserItem{
      .id = new_uuid_v4(),
      .user_id = std::string(user_id),
      .item_name = std::string(item_name),
      .quantity = 1,
      .equipped = 0,
  };
}

// The row after a purchase: one more unit of a consumable, or a first copy.
Result<UserItem> grant_item(const ItemRepo& items, std::string_view user_id, std::string_view item_name) {
  // The row's presence decides, not its quantity: a cosmetic with a row is refused, while a
  // consumable gains a unit. A consumable held at 0 after its last use goes back to 1 on the same
  // row.
  auto found = items.find_by_user_and_name(user_id, item_name);
  if (!found) return fail(found.error());
  if (*found && !is_consumable(item_name)) {
    return fail(TravikError::invalid_input(fmt::format("Already owned: {}", item_name)));
  }
  if (*found) {
    UserItem held = std::move(**found);
    held.quantity += 1;
    if (auto updated = items.update(held); !updated) return fail(updated.error());
    return held;
  }
  UserItem created = new_item(user_id, item_name);
  if (auto inserted = items.create(created); !inserted) return fail(inserted.error());
  return created;
}

}  // namespace

// Checks the item and its price against the catalog first, which needs no database access. The
// balance check, the grant and the payment then share one transaction, because an item without its
// payment, or a payment without its item, would leave the user's records wrong.
Result<UserItem> GamificationService::purchase_item(std::string_view user_id, std::string_view item_name,
                                                    int32_t cost) const {
  auto entry = find_catalog_item(item_name);
  if (!entry) return fail(TravikError::invalid_input(fmt::format("Unknown item: {}", item_name)));
  // The shop charges its own price; a caller's stale or forged cost is refused.
  if (cost < 0 || cost != entry->cost) {
    return fail(TravikError::invalid_input(
        fmt::format("Wrong price for {}: {} (the price is {})", item_name, cost, entry->cost)));
  }
  return in_transaction(conn_, [&]() -> Result<UserItem> {
    StatsRepo stats_repo(conn_);
    // Reads the stored row, not the standing statistics: the upsert below writes the streak back
    // too, so a streak lowered for display would be saved as the real one.
    auto found = stats_repo.find_by_user(user_id);
    if (!found) return fail(found.error());
    UserStats stats = found->value_or(zero_stats(user_id));
    // A balance equal to the price is enough: 75 gems buy a 75-gem scarf and leave 0. A user
    // without a row has 0 gems and stops here, as the cheapest item costs 50.
    if (stats.gems < cost) {
      return fail(TravikError::invalid_input(fmt::format("Not enough gems: have {}, need {}", stats.gems, cost)));
    }
    auto granted = grant_item(ItemRepo(conn_), user_id, item_name);
    if (!granted) return fail(granted.error());
    stats.gems -= cost;
    if (auto written = stats_repo.upsert(stats); !written) return fail(written.error());
    return granted;
  });
}

// Puts on one cosmetic and takes off whatever else is worn in its category. Ownership and category
// are checked before the first write, and the result is the full list of worn items after the
// change.
Result<std::vector<UserItem>> GamificationService::equip_cosmetic(std::string_view user_id,
                                                                  std::string_view item_name) const {
  return in_transaction(conn_, [&]() -> Result<std::vector<UserItem>> {
    ItemRepo items(conn_);
    auto item = owned_item(items, user_id, item_name);
    if (!item) return fail(item.error());
    if (item->quantity <= 0) {
      return fail(TravikError::invalid_input(fmt::format("Item not owned: {}", item_name)));
    }
    auto category = item_category(item_name);
    if (!category) return fail(TravikError::invalid_input(fmt::format("Not a cosmetic: {}", item_name)));

    auto all = items.find_all_by_user(user_id);
    if (!all) return fail(all.error());
    for (UserItem& worn : *all) {
      // Putting on grad_cap takes off party_hat, as both are in the "hat" category, and leaves the
      // scarf on. A row whose id is not in the catalog has no category and is left as it is.
      if (worn.equipped == 0 || item_category(worn.item_name) != category) continue;
      worn.equipped = 0;
      if (auto updated = items.update(worn); !updated) return fail(updated.error());
    }
    // This has to follow the loop. If the item was already worn, the loop has just cleared its
    // row, and this write puts it back on.
    item->equipped = 1;
    if (auto updated = items.update(*item); !updated) return fail(updated.error());
    return get_equipped_items(user_id);
  });
}

// Needs only an existing row: neither category nor quantity is checked, and taking off an item
// that is not worn succeeds with the same value written again.
Status GamificationService::unequip_cosmetic(std::string_view user_id, std::string_view item_name) const {
  return in_transaction(conn_, [&]() -> Status {
    ItemRepo items(conn_);
    auto item = owned_item(items, user_id, item_name);
    if (!item) return fail(item.error());
    item->equipped = 0;
    return items.update(*item);
  });
}

// Takes one unit from the user's row and, for double gems, stores when the boost ends. The caller
// supplies the current time as text; other items do not look at it.
Result<ConsumableResult> GamificationService::use_consumable(std::string_view user_id, std::string_view item_name,
                                                             std::string_view now) const {
  // A freeze protects the streak only when the daily update spends it on a
  // missed day; spent by hand it would simply be lost.
  if (item_name == kStreakFreeze) {
    return fail(TravikError::invalid_input("A streak freeze is used automatically when you miss a day"));
  }
  return in_transaction(conn_, [&]() -> Result<ConsumableResult> {
    ItemRepo items(conn_);
    auto item = owned_item(items, user_id, item_name);
    if (!item) return fail(item.error());
    // A used-up item can still have its row, so finding the row does not prove that a unit is
    // left.
    if (item->quantity <= 0) {
      return fail(TravikError::invalid_input(fmt::format("No {} remaining", item_name)));
    }
    const bool starts_boost = item_name == kDoubleGems;
    std::optional<std::string> expiry;
    if (starts_boost) {
      // Worked out before the quantity is touched, so a timestamp that cannot be used costs the
      // user no unit.
      expiry = double_gems_expiry(now);
      if (!expiry) {
        return fail(TravikError::invalid_input(fmt::format("Invalid timestamp for double_gems: {}", now)));
      }
    }
    item->quantity -= 1;
    if (auto updated = items.update(*item); !updated) return fail(updated.error());
    if (starts_boost) {
      // A running boost is replaced, not extended.
      StatsRepo stats_repo(conn_);
      // set_double_gems_expiry is a plain UPDATE, so without a row the unit would be spent and no
      // boost stored.
      if (auto ensured = stats_repo.ensure_row(user_id); !ensured) return fail(ensured.error());
      if (auto stored = stats_repo.set_double_gems_expiry(user_id, *expiry); !stored) return fail(stored.error());
    }
    return ConsumableResult{
        .item_name = std::string(item_name),
        .remaining_quantity = item->quantity,
        .double_gems_expires_at = std::move(expiry),
    };
  });
}

// Filters the user's items in memory, and gives an empty list when nothing is worn. equip_cosmetic
// calls it inside its transaction, on the same connection, so the list includes the changes just
// made.
Result<std::vector<UserItem>> GamificationService::get_equipped_items(std::string_view user_id) const {
  auto all = ItemRepo(conn_).find_all_by_user(user_id);
  if (!all) return fail(all.error());
  std::erase_if(*all, [](const UserItem& item) { return item.equipped == 0; });
  return std::move(*all);
}

}  // namespace travik::gamification
