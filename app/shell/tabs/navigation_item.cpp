/*
 * Holds the fixed texts of the navigation items in one table, which the accessors index by the
 * enumerator's value and the lookup from raw text searches in reverse.
 */
#include "app/shell/tabs/navigation_item.h"

namespace travik::app {
namespace {

struct ItemTexts {
  std::string_view raw;
  std::string_view title;
  std::string_view system_image;
};

// Rows must stand in the order of the enumerators: value 3 reads the "shop" row. A new enumerator
// needs its row here, as the index is not checked.
constexpr std::array<ItemTexts, 6> kTexts = {{
    {"dashboard", "Decks", "rectangle.stack.fill"},
    {"insights", "Insights", "chart.dots.scatter"},
    {"trbrain", "TrBrain", "brain"},
    {"shop", "Shop", "bag.fill"},
    {"friends", "Friends", "person.2.fill"},
    {"settings", "Settings", "gear"},
}};

const ItemTexts& texts(NavigationItem item) { return kTexts[static_cast<size_t>(item)]; }

}  // namespace

std::string_view raw_value(NavigationItem item) { return texts(item).raw; }
std::string_view title(NavigationItem item) { return texts(item).title; }
std::string_view system_image(NavigationItem item) { return texts(item).system_image; }
int position(NavigationItem item) { return static_cast<int>(item); }

// The match is exact, case included: "shop" finds its item, "Shop" gives nullopt.
std::optional<NavigationItem> navigation_item_from_raw(std::string_view raw) {
  for (NavigationItem item : kNavigationItems) {
    if (raw_value(item) == raw) return item;
  }
  return std::nullopt;
}

}  // namespace travik::app
