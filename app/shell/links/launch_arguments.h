// Launch arguments: "-uiScreen=<scene>" presets a tab (screenshots);
// "-backendConfig=<file>" names the services' configuration.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/shell/tabs/navigation_item.h"

namespace travik::app {

struct UiScreenRequest {
  bool present = false;               // some argument carries the prefix
  std::optional<NavigationItem> tab;  // the tab to show, when recognised
  bool auto_start_review = false;     // the value "review"
};

// Only the first argument with the prefix counts, whatever its value.
UiScreenRequest parse_ui_screen(const std::vector<std::string>& arguments);

// "-backendConfig=<file>": the services' configuration to read in place of
// ~/.config/Travik/travik.json (make run-local writes one for its own
// backend). The first such argument with a value counts.
std::optional<std::string> parse_backend_config_file(const std::vector<std::string>& arguments);

// "--deliver-reminder <id>": a reminder timer fired; the id that follows,
// when there is one.
std::optional<std::string> parse_deliver_reminder(const std::vector<std::string>& arguments);

// "--search-provider": the desktop's search asked the session bus for
// Travik's search provider; serve it without a window.
bool parse_search_provider(const std::vector<std::string>& arguments);

}  // namespace travik::app
