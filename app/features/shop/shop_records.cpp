/*
 * Converts the core's catalog and possession rows into the shop's records and derives from them
 * the states, numbers and texts the screen shows. The functions keep no state and depend only on
 * their arguments, so results change only when the caller passes new data. Possessions are matched
 * to catalog entries by comparing OwnedItem::name with ShopItem::id. Most of the texts are plain
 * English built by concatenation.
 */
#include "shop_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace travik::features::shop {

namespace {

constexpr std::string_view kStreakFreeze = "streak_freeze";

std::string decimal(int64_t value) { return std::to_string(value); }

}  // namespace

ShopItem to_shop_item(const facade::FfiShopItem& entry) {
  return ShopItem{
      .id = entry.id,
      .name = entry.name,
      .description = entry.description,
      .cost = entry.cost,
      .icon = entry.icon,
      .category = entry.item_type == "consumable" ? ShopCategory::consumable : ShopCategory::cosmetic,
      .sub_category = entry.category,
  };
}

OwnedItem to_owned_item(const facade::FfiUserItem& row) {
  return OwnedItem{.id = row.id, .name = row.item_name, .quantity = row.quantity, .equipped = row.equipped};
}

std::vector<ShopItem> to_shop_items(const std::vector<facade::FfiShopItem>& entries) {
  std::vector<ShopItem> out;
  out.reserve(entries.size());
  for (const auto& entry : entries) out.push_back(to_shop_item(entry));
  return out;
}

std::vector<OwnedItem> to_owned_items(const std::vector<facade::FfiUserItem>& rows) {
  std::vector<OwnedItem> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(to_owned_item(row));
  return out;
}

// Looks at all rows of the name, whereas owned_quantity reads only the first. With rows of
// quantity 0 and 2, this is true while owned_quantity gives 0.
bool is_owned(const std::vector<OwnedItem>& owned, std::string_view item_id) {
  return std::ranges::any_of(owned, [&](const OwnedItem& o) { return o.name == item_id && o.quantity > 0; });
}

bool is_equipped(const std::vector<OwnedItem>& owned, std::string_view item_id) {
  return std::ranges::any_of(owned, [&](const OwnedItem& o) { return o.name == item_id && o.equipped; });
}

int64_t owned_quantity(const std::vector<OwnedItem>& owned, std::string_view item_id) {
  const auto found = std::ranges::find_if(owned, [&](const OwnedItem& o) { return o.name == item_id; });
  return found == owned.end() ? 0 : found->quantity;
}

std::vector<ShopItem> items_of(const std::vector<ShopItem>& items, ShopCategory category) {
  std::vector<ShopItem> out;
  std::ranges::copy_if(items, std::back_inserter(out), [&](const ShopItem& i) { return i.category == category; });
  return out;
}

std::vector<std::string> worn_item_ids(const std::vector<OwnedItem>& owned) {
  std::vector<std::string> out;
  for (const auto& o : owned)
    if (o.equipped) out.push_back(o.name);
  return out;
}

bool can_be_used_by_hand(const ShopItem& item) {
  return item.category == ShopCategory::consumable && item.id != kStreakFreeze;
}

// The order of the tests decides: ownership comes first, then the category, so a consumable never
// reports equipped, whatever the flag says.
CardState card_state(const ShopItem& item, bool owned, bool equipped) {
  if (!owned) return CardState::not_owned;
  if (item.category == ShopCategory::consumable) return CardState::owned_consumable;
  return equipped ? CardState::equipped : CardState::owned_cosmetic;
}

bool shows_use(const ShopItem& item, bool owned, int64_t quantity) {
  // Passing false for equipped is harmless, since card_state settles consumables before it looks
  // at that flag.
  return card_state(item, owned, false) == CardState::owned_consumable && can_be_used_by_hand(item) && quantity > 0;
}

std::string accent_role_for(std::string_view sub_category) {
  if (sub_category == "hat") return "blush";
  if (sub_category == "glasses") return "blue";
  if (sub_category == "scarf") return "destructive";
  if (sub_category == "cape") return "purple";
  // Unknown slots and the empty slot of a consumable share this fallback.
  return "accent";
}

std::string buy_label(const ShopItem& item) { return "Buy " + item.name + " for " + decimal(item.cost) + " gems"; }

std::string buy_hint(const ShopItem& item, bool can_afford) {
  return can_afford ? "Purchases " + item.name : "Insufficient gems";
}

std::string quantity_text(int64_t quantity) { return "x" + decimal(quantity); }

int consumable_entrance_index(int position) { return kStarterTiles + position; }

// Continues the numbering after the consumables: with 3 of them, the first cosmetic gets 12 + 3 +
// 0 = 15.
int cosmetic_entrance_index(int consumables, int position) { return kStarterTiles + consumables + position; }

// Without an item the text is still a full sentence, "Buy item for 0 gems?".
std::string purchase_title(const std::optional<ShopItem>& item) {
  return "Buy " + (item ? item->name : std::string("item")) + " for " + decimal(item ? item->cost : 0) + " gems?";
}

std::string purchase_message(const std::optional<ShopItem>& item, int64_t gems) {
  if (!item) return "";
  // 400 gems and a cost of 150 give 250; a cost above the balance gives 0 instead of a negative
  // number.
  return "After purchase: " + decimal(std::max<int64_t>(0, gems - item->cost)) + " gems remaining";
}

std::string balance_label(int64_t gems, bool double_gems_active) {
  return "Gem balance: " + decimal(gems) + (double_gems_active ? ", double gems active" : "");
}

// Expects a cost above the balance, as the difference is printed as it is: 100 and 85 give "15
// more".
std::string shortfall_text(int64_t cost, int64_t gems) {
  return "Not enough gems! You need " + decimal(cost - gems) + " more.";
}

// Depends on the core's wording, case included. If that message changes, refusals still carry
// their text but lose the shortfall flag.
bool is_core_shortfall(std::string_view core_message) { return core_message.starts_with("Not enough gems"); }

std::string countdown_text(int64_t remaining_seconds) {
  if (remaining_seconds < 1) return "";
  char text[32];
  // 90 gives "01:30" and 3725 gives "62:05". The largest int64_t has 18 digits of minutes, so 32
  // bytes are enough.
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(remaining_seconds / 60),
                static_cast<long long>(remaining_seconds % 60));
  return text;
}

std::string countdown_accessibility(int64_t remaining_seconds) {
  return "Double gems active. " + decimal(remaining_seconds / 60) + " minutes " + decimal(remaining_seconds % 60) +
         " seconds remaining.";
}

double clamped_progress(double progress) {
  // std::clamp would let NaN through, and converting NaN to an integer in progress_percent is
  // undefined, so it is settled first.
  if (std::isnan(progress)) return 0;
  return std::clamp(progress, 0.0, 1.0);
}

std::string progress_percent(double progress) {
  // Truncation keeps an unfinished deck below the full mark: 0.999 gives "99%".
  return decimal(static_cast<int64_t>(std::trunc(clamped_progress(progress) * 100))) + "%";
}

std::string download_label(std::string_view subject_name) { return "Download " + std::string(subject_name) + " deck"; }

}  // namespace travik::features::shop
