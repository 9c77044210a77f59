// Card search for the card browser: one filter in, one page of cards out.
// The free text goes through the full-text index as quoted prefix terms;
// every value is a bound parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/store/services/card_search_filter.h"
#include "core/store/sqlite.h"
#include "core/store/types/card.h"

namespace travik::store {

using SearchValue = std::variant<std::string, int64_t>;

// The parts of a search statement: the FROM text ("cards c" and any join),
// the WHERE text (" WHERE ..." or empty) and the values of its numbered
// placeholders in order.
struct SearchQuery {
  std::string from;
  std::string where;
  std::vector<SearchValue> params;
};

// Builds the statement parts without touching the database. `local_today`
// ("YYYY-MM-DD") is the day is:due refers to.
SearchQuery build_search_query(const CardSearchFilter& filter, std::string_view local_today);

// The whole statement for `query` (built from `filter`): the card columns
// in the filter's order, then LIMIT and OFFSET as the two placeholders after
// the query's values.
std::string search_sql(const CardSearchFilter& filter, const SearchQuery& query);

class CardSearchService {
 public:
  explicit CardSearchService(Connection conn) : conn_(conn) {}

  // One page of matching cards in the filter's order; no total count. Cards
  // with equal sort values come in rowid order: in the sort's direction for
  // the due date, ascending for the other keys. `local_today`
  // ("YYYY-MM-DD") is the day is:due refers to.
  Result<std::vector<Card>> search(const CardSearchFilter& filter, std::string_view local_today) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
