// The inline operators of the card search language. They are lifted out of
// the free text into structured criteria before the rest is matched against
// the full-text index:
//   tag:<name>                       adds a tag name
//   deck:<name>                      adds a deck name (quote a name with spaces)
//   is:new | is:learn | is:learning | is:review   state, unless one is set
//   is:due                           due on or before today, unless a bound is set
//   is:leech | is:suspended          the flag, unless already set
//   prop:ivl<op><integer>            interval bounds; op is >=, <=, >, = or <
// Keys and values are case-sensitive; anything malformed stays plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store/services/card_search_filter.h"

namespace travik::store {

// Splits at Unicode white space outside double quotes. Quotes group and are
// dropped; a started token is kept even when empty ("" yields one empty
// token); an unclosed quote runs to the end.
std::vector<std::string> tokenize_search_query(std::string_view query);

// Returns the filter with the operators of its query applied and the query
// reduced to the remaining plain text (absent when only operators were
// given). `local_today` ("YYYY-MM-DD") is what is:due means by today.
CardSearchFilter lift_search_operators(CardSearchFilter filter, std::string_view local_today);

}  // namespace travik::store
