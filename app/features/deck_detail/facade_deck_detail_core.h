// DeckDetailCore over the application's facade.
#pragma once

#include "app/shell/frame/app_services.h"
#include "deck_detail_core.h"

namespace travik::features::deck_detail {

// A source that reads the facade at each call (on the main thread) and
// gives a core holding that facade, or null while no database is open.
DeckDetailCoreSource facade_deck_detail_source(app::CoreSource core);

}  // namespace travik::features::deck_detail
