// Fresh row ids for a bulk insert, handed out in ascending order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace travik::packages {

// A batch of random version-4 ids, sorted. Each id is as random as any
// other; only the order they are handed out in is chosen, so rows inserted
// one after another also sit next to one another in their primary-key
// index (and in any index that leads with a column copied from it) instead
// of landing on a random page each time.
class SortedIds {
 public:
  explicit SortedIds(std::size_t count);

  // The next id of the batch; a fresh id once the batch is used up.
  std::string next();

  // Id `index` of the batch, for callers that hand the ids out from
  // several threads by position; a fresh id beyond the batch.
  std::string at(std::size_t index) const;

 private:
  std::vector<std::string> ids_;
  std::size_t next_ = 0;
};

}  // namespace travik::packages
