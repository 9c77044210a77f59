/*
 * Turns a deck's full name into the leaf part for display.
 */
#include "dashboard_records.h"

#include "app/ui/text/deck_leaf_name.h"

namespace travik::features::dashboard {

std::string display_name(const DashboardDeck& deck) { return ui::deck_leaf_name(deck.name); }

}  // namespace travik::features::dashboard
