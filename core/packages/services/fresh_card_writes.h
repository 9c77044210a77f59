// What a bulk write of new cards under fresh ids sets aside: the trigger that
// takes back a card's reviews set aside when a synced card of the same id
// was deleted. An id handed out now was never a card's, so no review can
// wait for it, and the trigger's two statements per card (a third of a
// small card's insert) would find nothing. Call inside the write's
// transaction and restore() once the cards are written; a rollback restores
// the trigger with the rest.
#pragma once

#include "core/packages/services/set_aside_trigger.h"
#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::packages {

Result<SetAsideTrigger> begin_fresh_card_writes(store::Connection conn);

}  // namespace travik::packages
