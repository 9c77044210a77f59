// The "-uiScreen=<scene>" launch argument that presets a tab (screenshots).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/shell/navigation_item.h"

namespace travik::app {

struct UiScreenRequest {
  bool present = false;                   // some argument carries the prefix
  std::optional<NavigationItem> tab;      // the tab to show, when recognised
  bool auto_start_review = false;         // the value "review"
};

// Only the first argument with the prefix counts, whatever its value.
UiScreenRequest parse_ui_screen(const std::vector<std::string>& arguments);

}  // namespace travik::app
