// Daily rollups of the pending cost events, for upload. Reading them writes
// nothing: the events stay pending until the caller marks the delivered
// rollups' source ids flushed (AiCostRepo::mark_flushed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::ai {

struct DailyRollup {
  std::string date;  // "YYYY-MM-DD" from occurred_at; empty when it is shorter
  std::string route;
  std::string install_id;
  std::uint32_t count = 0;
  std::uint64_t sum_input_tokens = 0;
  std::uint64_t sum_output_tokens = 0;
  std::int64_t sum_est_usd_cents = 0;
  std::vector<std::string> source_event_ids;  // in the order the events were read

  bool operator==(const DailyRollup&) const = default;
};

class AiCostRollupService {
 public:
  explicit AiCostRollupService(store::Connection conn) : conn_(conn) {}

  // Folds up to `limit` pending events (oldest first) into one rollup per
  // (day, route, installation), returned in that key's byte order. Sums
  // wrap on overflow.
  Result<std::vector<DailyRollup>> aggregate_pending(std::uint32_t limit) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::ai
