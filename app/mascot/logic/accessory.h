// The cosmetics the mascot can wear: a catalog id turned into what the
// mascot view draws (slot, symbol and tint, picture, and their sizes and
// vertical offsets as fractions of the mascot's size). Fixed at build time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace travik::mascot {

enum class AccessoryCategory : uint8_t { hat, glasses, scarf, cape };

std::string_view raw_value(AccessoryCategory category);
// Exact match of "hat", "glasses", "scarf" or "cape"; anything else is none.
std::optional<AccessoryCategory> category_from_raw(std::string_view raw);

struct Accessory {
  std::string_view id;  // the catalog item id; identity in lists
  std::string_view name;
  AccessoryCategory category;
  std::string_view symbol;
  uint32_t tint;  // 0xRRGGBB
  double size_factor;
  double y_offset_factor;  // negative is upwards
  std::optional<std::string_view> image;
  double image_size_factor;  // picture width / mascot size
  double image_y_offset_factor;

  bool operator==(const Accessory&) const = default;
};

// The accessory of a cosmetic catalog id (exact text), or none: consumables
// and ids this table does not know.
std::optional<Accessory> accessory_from_item_id(std::string_view item_id);

// Worn item ids mapped in order; unknown ids are left out.
std::vector<Accessory> accessories_for(const std::vector<std::string_view>& item_ids);

}  // namespace travik::mascot
