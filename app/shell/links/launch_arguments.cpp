/*
 * Reads single switches out of the argument list, each parser scanning the whole list by itself
 * and passing over what it does not know.
 */
#include "app/shell/links/launch_arguments.h"

#include <algorithm>

namespace travik::app {

UiScreenRequest parse_ui_screen(const std::vector<std::string>& arguments) {
  constexpr std::string_view kPrefix = "-uiScreen=";
  UiScreenRequest request;
  for (const std::string& argument : arguments) {
    if (!argument.starts_with(kPrefix)) continue;
    // Set before the value is read, so an unrecognised scene still counts as a request.
    request.present = true;
    std::string_view value = std::string_view(argument).substr(kPrefix.size());
    // "-uiScreen=review" is no tab of its own: it gives the dashboard with `auto_start_review`
    // set.
    if (value == "review") {
      request.tab = NavigationItem::dashboard;
      request.auto_start_review = true;
    } else {
      request.tab = navigation_item_from_raw(value);
    }
    break;
  }
  return request;
}

std::optional<std::string> parse_backend_config_file(const std::vector<std::string>& arguments) {
  constexpr std::string_view kPrefix = "-backendConfig=";
  // An empty value does not end the search: "-backendConfig=" followed by "-backendConfig=a.json"
  // gives "a.json".
  for (const std::string& argument : arguments)
    if (argument.starts_with(kPrefix) && argument.size() > kPrefix.size()) return argument.substr(kPrefix.size());
  return std::nullopt;
}

std::optional<std::string> parse_deliver_reminder(const std::vector<std::string>& arguments) {
  // Written as `i + 1 < size` because `size() - 1` would wrap round on an empty list.
  for (size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--deliver-reminder" && !arguments[i + 1].empty()) return arguments[i + 1];
  return std::nullopt;
}

bool parse_search_provider(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "--search-provider") != arguments.end();
}

}  // namespace travik::app
