// The card search index filled once at the end of a bulk write instead of
// row by row: inside the write's transaction the index's insert trigger is
// set aside, and put back (from its own stored text) once the new cards are
// indexed in one statement. A rollback restores the trigger with the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/packages/services/set_aside_trigger.h"
#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::packages {

class DeferredCardIndex {
 public:
  // Call inside the transaction, before the first card is written. Without
  // the trigger (a store without the search index) nothing is deferred and
  // finish() does nothing.
  static Result<DeferredCardIndex> begin(store::Connection conn);

  // Indexes every card written since begin() and puts the trigger back. No
  // card written since begin() may have its texts changed before this.
  Status finish();

 private:
  DeferredCardIndex(store::Connection conn, std::optional<SetAsideTrigger> trigger, std::int64_t last_rowid)
      : conn_(conn), trigger_(std::move(trigger)), last_rowid_(last_rowid) {}

  store::Connection conn_;
  std::optional<SetAsideTrigger> trigger_;  // none: nothing deferred
  std::int64_t last_rowid_;                 // the highest card row before begin(): new rows come after it
};

}  // namespace travik::packages
