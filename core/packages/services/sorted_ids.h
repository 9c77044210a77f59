// Fresh row ids for a bulk insert, handed out in ascending order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/store/types/uuid.h"

namespace travik::packages {

// A batch of random version-4 ids, sorted. Each id is as random as any
// other; only their order is chosen: rows inserted one after another with
// ids taken by ascending position also sit next to one another in their
// primary-key index (and in any index that leads with a column copied from
// it) instead of landing on a random page each time. Taking ids by position
// lets several threads know a row's id before it is written. The batch is
// kept and sorted as bytes (an import's hundreds of thousands of texts cost
// more to sort than to make, and five times the memory), and each id is
// written out as text when it is taken.
class SortedIds {
 public:
  explicit SortedIds(std::size_t count);

  // Id `index` of the batch; a fresh id beyond the batch.
  std::string at(std::size_t index) const;

 private:
  std::vector<UuidBytes> ids_;
};

}  // namespace travik::packages
