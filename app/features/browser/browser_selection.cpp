/*
 * Matches picked ids against the loaded rows; the pruning step reuses the filtered list to decide
 * whether the set must change.
 */
#include "browser_selection.h"

namespace travik::features::browser {

std::vector<std::string> visible_selection(const std::set<std::string>& selected,
                                           const std::vector<std::string>& loaded) {
  std::vector<std::string> ids;
  for (const auto& id : loaded) {
    if (selected.contains(id)) ids.push_back(id);
  }
  return ids;
}

bool intersect_selection(std::set<std::string>& selected, const std::vector<std::string>& loaded) {
  const auto kept = visible_selection(selected, loaded);
  // Relies on distinct ids in `loaded`: the kept ids are then a subset, so equal sizes mean none
  // left.
  if (kept.size() == selected.size()) return false;
  selected = std::set<std::string>(kept.begin(), kept.end());
  return true;
}

bool everything_selected(size_t selected_count, size_t visible_count) {
  return visible_count > 0 && selected_count == visible_count;
}

}  // namespace travik::features::browser
