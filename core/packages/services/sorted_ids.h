// Fresh row ids for a bulk insert, handed out in ascending order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace travik::packages {

// A batch of random version-4 ids, sorted. Each id is as random as any
// other; only their order is chosen: rows inserted one after another with
// ids taken by ascending position also sit next to one another in their
// primary-key index (and in any index that leads with a column copied from
// it) instead of landing on a random page each time. Taking ids by position
// lets several threads know a row's id before it is written.
class SortedIds {
 public:
  explicit SortedIds(std::size_t count);

  // Id `index` of the batch; a fresh id beyond the batch.
  std::string at(std::size_t index) const;

 private:
  std::vector<std::string> ids_;
};

}  // namespace travik::packages
