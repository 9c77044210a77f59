/*
 * Sets aside the one trigger on cards that fresh ids never need.
 */
#include "core/packages/services/fresh_card_writes.h"

namespace travik::packages {

Result<SetAsideTrigger> begin_fresh_card_writes(store::Connection conn) {
  return SetAsideTrigger::begin(conn, "cards_take_reviews_back", "cards");
}

}  // namespace travik::packages
