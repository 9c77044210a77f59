// The order deck lists sort their names in: the user's locale, without
// regard to case.
#pragma once

#include "deck_tree.h"

namespace travik::ui {

NameOrder locale_deck_name_order();

}  // namespace travik::ui
