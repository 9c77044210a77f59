// The SQL functions every connection of the store carries: the schema's
// triggers and the card search call them.
#pragma once

#include "core/store/sqlite.h"

namespace travik::store {

// card_search_text(html): the text the full-text index holds of a card
// side (search_text.h). unicode_lower(text): Unicode lower case (root
// locale), for comparing names whatever their letter case. NULL gives NULL.
Status register_sql_functions(Connection conn);

}  // namespace travik::store
