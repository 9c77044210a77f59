// The card search index filled once at the end of a bulk write instead of
// row by row: inside the write's transaction the index's insert trigger is
// set aside, and put back (from its own stored text) once the new cards are
// indexed in one statement. A rollback restores the trigger with the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/packages/services/set_aside_trigger.h"
#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::packages {

class DeferredCardIndex {
 public:
  // Call inside the transaction. Without the trigger (a store without the
  // search index) nothing is deferred and finish() does nothing.
  static Result<DeferredCardIndex> begin(store::Connection conn);

  // Indexes the cards of `deck_id` and puts the trigger back. The deck must
  // hold only cards written since begin().
  Status finish(std::string_view deck_id);

 private:
  DeferredCardIndex(store::Connection conn, SetAsideTrigger trigger) : conn_(conn), trigger_(std::move(trigger)) {}

  store::Connection conn_;
  SetAsideTrigger trigger_;
};

}  // namespace travik::packages
