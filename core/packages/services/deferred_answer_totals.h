// Each card's answer totals counted once at the end of a bulk write of the
// review log instead of review by review: inside the write's transaction
// the log's counting trigger is set aside, and put back (from its own
// stored text) once the written cards are counted. A rollback restores the
// trigger with the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/services/set_aside_trigger.h"
#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::packages {

class DeferredAnswerTotals {
 public:
  // Call inside the transaction. Without the trigger nothing is deferred and
  // finish() does nothing.
  static Result<DeferredAnswerTotals> begin(store::Connection conn);

  // Counts the answers of `card_ids` afresh from the log and puts the
  // trigger back. Every card given reviews since begin() must be among them.
  Status finish(const std::vector<std::string_view>& card_ids);

 private:
  DeferredAnswerTotals(store::Connection conn, SetAsideTrigger trigger) : conn_(conn), trigger_(std::move(trigger)) {}

  store::Connection conn_;
  SetAsideTrigger trigger_;
};

}  // namespace travik::packages
