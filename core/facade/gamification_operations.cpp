// Gems, streaks, shop items and the mascot. Each operation holds the
// database mutex for one call of the game services and converts the result;
// the writing service calls open their own transaction.
#include <algorithm>

#include "core/facade/streak_result.h"
#include "core/facade/travik_database.h"
#include "core/gamification/gamification_service.h"
#include "core/gamification/in_transaction.h"
#include "core/gamification/item_repo.h"
#include "core/gamification/shop_catalog.h"
#include "core/gamification/standing_streak.h"
#include "core/gamification/stats_repo.h"

namespace travik::facade {

namespace {

using gamification::GamificationService;

// The stored flag is an integer, and any nonzero value reads as equipped.
FfiUserItem to_ffi(const UserItem& item) {
  return FfiUserItem{
      .id = item.id,
      .item_name = item.item_name,
      .quantity = item.quantity,
      .equipped = item.equipped != 0,
  };
}

std::vector<FfiUserItem> to_ffi(const std::vector<UserItem>& items) {
  std::vector<FfiUserItem> out;
  out.reserve(items.size());
  // The lambda is needed because to_ffi is overloaded: its bare name would not tell transform
  // which overload to call.
  std::ranges::transform(items, std::back_inserter(out), [](const UserItem& item) { return to_ffi(item); });
  return out;
}

// Builds owned strings, so the record stays valid whatever becomes of the catalog entry it was
// made from.
FfiShopItem to_ffi(const gamification::ShopCatalogItem& entry) {
  return FfiShopItem{
      .id = std::string(entry.id),
      .name = std::string(entry.name),
      .description = std::string(entry.description),
      .cost = entry.cost,
      .icon = std::string(entry.icon),
      .item_type = std::string(entry.item_type),
      .category = std::string(entry.category),
  };
}

// The record has no optional fields, so an absent expiry is handed over as an empty string.
FfiConsumableResult to_ffi(const gamification::ConsumableResult& result) {
  return FfiConsumableResult{
      .item_name = result.item_name,
      .remaining_quantity = result.remaining_quantity,
      .double_gems_expires_at = result.double_gems_expires_at.value_or(""),
  };
}

// Taken by value so that the strings can be moved into the record; get_mascot_state_v2 passes its
// result with std::move and does not use it afterwards.
FfiMascotState to_ffi(gamification::MascotState state) {
  return FfiMascotState{
      .mood = std::move(state.mood),
      .dialogue = std::move(state.dialogue),
      .streak_at_risk = state.streak_at_risk,
      .has_streak_freeze = state.has_streak_freeze,
      .days_since_review = state.days_since_review,
      .completed_today = state.completed_today,
      .name_token = std::move(state.name_token),
      .deck_token = std::move(state.deck_token),
      .hard_streak_count = state.hard_streak_count,
      .lapses_today = state.lapses_today,
      .is_first_ever_review = state.is_first_ever_review,
      .longest_streak = state.longest_streak,
  };
}

}  // namespace

// The day a streak is judged against comes from the database's own clock, in local time, whereas
// update_streak gets its day from the caller.
FfiResult<FfiUserStats> TravikDatabase::get_user_stats(const std::string& user_id) {
  // The return type is spelled out because the two returns differ in type, an unexpected error and
  // a plain value, and deduction would fail. Lambdas that just return lift(...) can leave it out.
  return with_store([&](store::Connection conn) -> FfiResult<FfiUserStats> {
    // The streak as the home screen shows it: a lapsed one reads 0.
    auto stats = gamification::read_standing_stats(conn, user_id, clock().local_now().date);
    if (!stats) return ffi_fail(FfiError::from(stats.error()));
    return travik::facade::to_ffi(*stats);
  });
}

FfiResult<std::vector<FfiUserItem>> TravikDatabase::get_user_items(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiUserItem>> {
    // Goes straight to the repository, while the equipped items below are asked of the service.
    auto items = gamification::ItemRepo(conn).find_all_by_user(user_id);
    if (!items) return ffi_fail(FfiError::from(items.error()));
    return to_ffi(*items);
  });
}

FfiResult<std::vector<FfiUserItem>> TravikDatabase::get_equipped_items(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiUserItem>> {
    auto items = GamificationService(conn).get_equipped_items(user_id);
    if (!items) return ffi_fail(FfiError::from(items.error()));
    return to_ffi(*items);
  });
}

// Reads the static catalog and not the database, so it takes no lock, cannot fail and returns a
// plain vector instead of an FfiResult.
std::vector<FfiShopItem> TravikDatabase::get_shop_catalog() const {
  std::vector<FfiShopItem> out;
  for (const auto& entry : gamification::shop_catalog()) out.push_back(to_ffi(entry));
  return out;
}

FfiResult<FfiUserItem> TravikDatabase::purchase_item(const std::string& user_id, const std::string& item_name,
                                                     int32_t cost) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiUserItem> {
    // Name and cost reach the service as the caller gave them; a refusal there comes back as the
    // converted error.
    auto item = GamificationService(conn).purchase_item(user_id, item_name, cost);
    if (!item) return ffi_fail(FfiError::from(item.error()));
    return to_ffi(*item);
  });
}

// Success carries the whole list the service returns, not just the named item, and the conversion
// keeps its order.
FfiResult<std::vector<FfiUserItem>> TravikDatabase::equip_cosmetic(const std::string& user_id,
                                                                   const std::string& item_name) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiUserItem>> {
    auto equipped = GamificationService(conn).equip_cosmetic(user_id, item_name);
    if (!equipped) return ffi_fail(FfiError::from(equipped.error()));
    return to_ffi(*equipped);
  });
}

FfiResult<void> TravikDatabase::unequip_cosmetic(const std::string& user_id, const std::string& item_name) {
  // The service result holds no value, so lift takes its void branch and turns success into an
  // empty FfiResult; an error is converted as in the other methods.
  return with_store(
      [&](store::Connection conn) { return lift(GamificationService(conn).unequip_cosmetic(user_id, item_name)); });
}

FfiResult<FfiConsumableResult> TravikDatabase::use_consumable(const std::string& user_id, const std::string& item_name,
                                                              const std::string& now_timestamp) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiConsumableResult> {
    // The current time is the caller's string and not clock(), as in is_double_gems_active; a
    // caller that takes both from one source keeps the start and the later check comparable.
    auto used = GamificationService(conn).use_consumable(user_id, item_name, now_timestamp);
    if (!used) return ffi_fail(FfiError::from(used.error()));
    return to_ffi(*used);
  });
}

FfiResult<bool> TravikDatabase::is_double_gems_active(const std::string& user_id, const std::string& now_timestamp) {
  return with_store([&](store::Connection conn) {
    return lift(GamificationService(conn).is_double_gems_active(user_id, now_timestamp));
  });
}

// Hands out the stored expiry without taking a current time, so a returned value does not by
// itself mean that the doubling still runs; is_double_gems_active answers that for a given moment.
FfiResult<std::string> TravikDatabase::get_double_gems_expiry(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<std::string> {
    auto expiry = gamification::StatsRepo(conn).find_double_gems_expiry(user_id);
    if (!expiry) return ffi_fail(FfiError::from(expiry.error()));
    // A user without a stored expiry gets an empty string, which is a success and not an error.
    return expiry->value_or("");
  });
}

// Whether the gems are doubled is decided by the caller through is_double; the expiry is not
// looked up here. The same holds for award_session_bonus.
FfiResult<int32_t> TravikDatabase::award_review_gems(const std::string& user_id, int32_t card_count, bool is_double) {
  return with_store([&](store::Connection conn) {
    return lift(GamificationService(conn).award_review_gems(user_id, card_count, is_double));
  });
}

FfiResult<int32_t> TravikDatabase::award_session_bonus(const std::string& user_id, bool is_double) {
  return with_store(
      [&](store::Connection conn) { return lift(GamificationService(conn).award_session_bonus(user_id, is_double)); });
}

FfiResult<FfiStreakResult> TravikDatabase::update_streak(const std::string& user_id, const std::string& today) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiStreakResult> {
    // The day that counts for the streak is the caller's `today`, passed on unchanged.
    auto result = GamificationService(conn).update_streak(user_id, today);
    if (!result) return ffi_fail(FfiError::from(result.error()));
    return to_ffi(*result);
  });
}

FfiResult<void> TravikDatabase::dismiss_streak_alert(const std::string& user_id) {
  // The row is ensured and stamped by two statements; they land together.
  return with_store([&](store::Connection conn) {
    // The transaction is opened here because the repository is called directly, with no service
    // method around it to open one. The stamp is the clock's local time.
    return lift(gamification::in_transaction(
        conn, [&] { return gamification::StatsRepo(conn).dismiss_streak_alert_at(user_id, clock().local_now()); }));
  });
}

FfiResult<FfiMascotState> TravikDatabase::get_mascot_state_v2(const FfiMascotContext& ctx) {
  // The application's version is carried for later use; no rule reads it.
  return with_store([&](store::Connection conn) -> FfiResult<FfiMascotState> {
    // Two dates go in: the caller's local day and the clock's UTC day. They can differ: at 23:30
    // on 1 March in a zone five hours behind UTC, ctx.today is 1 March and the UTC date is already
    // 2 March, so one cannot stand in for the other.
    auto state = GamificationService(conn).compute_mascot_state_v2(ctx.user_id, ctx.hour, ctx.today,
                                                                   clock().utc_now().date, ctx.current_surface);
    if (!state) return ffi_fail(FfiError::from(state.error()));
    return to_ffi(std::move(*state));
  });
}

}  // namespace travik::facade
