/*
 * Draws the whole batch of random ids up front and sorts their bytes once; positions past the
 * batch get fresh, unsorted ids.
 */
#include "core/packages/services/sorted_ids.h"

#include <algorithm>

namespace travik::packages {

SortedIds::SortedIds(std::size_t count) {
  ids_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) ids_.push_back(new_uuid_v4_bytes());
  std::sort(ids_.begin(), ids_.end());
}

std::string SortedIds::at(std::size_t index) const {
  if (index < ids_.size()) return uuid_text(ids_[index]);
  return new_uuid_v4();
}

}  // namespace travik::packages
