// The multi-selection against the rows the user can see. After every load
// the selection keeps only ids that are still loaded, so a bulk action never
// reaches a card that left the list.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace travik::features::browser {

// The selected ids that are among `loaded`, in the order of `loaded`.
std::vector<std::string> visible_selection(const std::set<std::string>& selected,
                                           const std::vector<std::string>& loaded);

// Keeps in `selected` only the ids in `loaded`; true when any id left.
bool intersect_selection(std::set<std::string>& selected, const std::vector<std::string>& loaded);

// Everything is selected when at least one row is visible and the counts agree.
bool everything_selected(size_t selected_count, size_t visible_count);

}  // namespace travik::features::browser
