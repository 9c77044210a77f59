// The name a deck goes by in lists: the last level of its "::" path.
#pragma once

#include <string>
#include <string_view>

namespace travik::ui {

// "Verbs" for "Languages::Spanish::Verbs"; a name without "::" whole; ""
// for a path that ends in "::".
std::string deck_leaf_name(std::string_view name);

}  // namespace travik::ui
