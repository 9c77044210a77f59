/*
 * Keeps what follows the last "::", or the whole name without one.
 */
#include "app/ui/text/deck_leaf_name.h"

namespace travik::ui {

std::string deck_leaf_name(std::string_view name) {
  const auto cut = name.rfind("::");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 2));
}

}  // namespace travik::ui
