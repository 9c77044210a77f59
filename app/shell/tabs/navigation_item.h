// The six tabs of the main window, in their left-to-right order.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace travik::app {

enum class NavigationItem { dashboard, insights, trbrain, shop, friends, settings };

inline constexpr std::array<NavigationItem, 6> kNavigationItems = {NavigationItem::dashboard, NavigationItem::insights,
                                                                   NavigationItem::trbrain,   NavigationItem::shop,
                                                                   NavigationItem::friends,   NavigationItem::settings};

std::string_view raw_value(NavigationItem item);
// Accepts exactly the six raw values.
std::optional<NavigationItem> navigation_item_from_raw(std::string_view raw);
std::string_view title(NavigationItem item);
std::string_view system_image(NavigationItem item);
// 0 for dashboard to 5 for settings.
int position(NavigationItem item);

}  // namespace travik::app
