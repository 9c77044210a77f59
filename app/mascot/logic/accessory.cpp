/*
 * Looks up wearable items in a fixed table by exact id and converts categories to and from their
 * text names. The list lookup runs the single one for each id, so both treat unknown ids alike.
 * Records are handed out as copies, but their texts are views of string literals, which live as
 * long as the program.
 */
#include "app/mascot/logic/accessory.h"

#include <array>

#include "app/mascot/logic/palette.h"

namespace travik::mascot {
namespace {

// The symbol's size and offset come before the picture's. On a mascot of 100 points the party
// hat's symbol is 35 points in size and moved up 42, while its picture is 16.2 wide and moved up
// 52.
const std::array<Accessory, 6> kAccessories{{
    {"party_hat", "Party Hat", AccessoryCategory::hat, "party.popper", palette::warning, 0.35, -0.42,
     "travik-cosmetic-party-hat", 0.162, -0.52},
    {"grad_cap", "Graduation Cap", AccessoryCategory::hat, "graduationcap.fill", palette::text_primary, 0.35, -0.42,
     "travik-cosmetic-grad-cap", 0.25, -0.496},
    {"cool_shades", "Cool Shades", AccessoryCategory::glasses, "eyeglasses", palette::text_primary, 0.3, -0.08,
     "travik-cosmetic-cool-shades", 0.352, -0.253},
    {"nerd_glasses", "Nerd Glasses", AccessoryCategory::glasses, "eyeglasses", palette::info_blue, 0.28, -0.08,
     "travik-cosmetic-nerd-glasses", 0.389, -0.253},
    {"scarf", "Red Scarf", AccessoryCategory::scarf, "wind", palette::danger, 0.28, 0.32, "travik-cosmetic-scarf", 0.19,
     0.03},
    {"hero_cape", "Hero Cape", AccessoryCategory::cape, "bolt.shield.fill", palette::warning, 0.3, 0.32,
     "travik-cosmetic-hero-cape", 0.479, 0.23},
}};

// Indexed by the enum's value, so the order must match AccessoryCategory: hat is 0 and cape is 3.
constexpr std::array<std::string_view, 4> kCategories{"hat", "glasses", "scarf", "cape"};

}  // namespace

std::string_view raw_value(AccessoryCategory category) { return kCategories[static_cast<size_t>(category)]; }

std::optional<AccessoryCategory> category_from_raw(std::string_view raw) {
  for (size_t i = 0; i < kCategories.size(); ++i)
    if (kCategories[i] == raw) return static_cast<AccessoryCategory>(i);
  return std::nullopt;
}

std::optional<Accessory> accessory_from_item_id(std::string_view item_id) {
  for (const Accessory& accessory : kAccessories)
    if (accessory.id == item_id) return accessory;
  return std::nullopt;
}

// Duplicate ids stay duplicated in the result.
std::vector<Accessory> accessories_for(const std::vector<std::string_view>& item_ids) {
  std::vector<Accessory> worn;
  for (std::string_view id : item_ids)
    if (auto accessory = accessory_from_item_id(id)) worn.push_back(*accessory);
  return worn;
}

}  // namespace travik::mascot
