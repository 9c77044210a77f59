#include "core/store/services/card_search_service.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/packages/utf8_text.h"
#include "core/store/repos/card_list_reader.h"
#include "core/store/repos/card_row.h"
#include "core/store/services/card_search_operators.h"
#include "core/store/types/calendar.h"

namespace travik::store {

namespace {

bool is_alphanumeric(UChar32 c) {
  if (c < 0) return false;
  if (u_isUAlphabetic(c)) return true;
  auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The maximal runs of letters and numbers; everything else separates.
std::vector<std::string> full_text_terms(std::string_view text) {
  std::vector<std::string> terms;
  std::string current;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (is_alphanumeric(c)) {
      current.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    } else if (!current.empty()) {
      terms.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) terms.push_back(std::move(current));
  return terms;
}

// Every term quoted and prefix-matched ("cafe"* "au"*), so nothing the user
// typed can act as full-text syntax. Empty when the text holds no term.
std::string full_text_expression(std::string_view text) {
  std::string expression;
  for (const auto& term : full_text_terms(text)) {
    if (!expression.empty()) expression += ' ';
    expression += fmt::format("\"{}\"*", term);
  }
  return expression;
}

std::string_view sort_column(CardSortKey key) {
  switch (key) {
    case CardSortKey::DueDate: return "c.due_date";
    case CardSortKey::Interval: return "c.interval";
    case CardSortKey::EaseFactor: return "c.ease_factor";
    case CardSortKey::Lapses: return "c.lapses";
    case CardSortKey::CreatedAt: break;
  }
  return "c.created_at";
}

// The sort column, then the rowid, so that the order is total and does not
// depend on the plan. Due-date orders are read off indexes whose entries are
// (due_date, rowid), walked backwards for a descending order, so their ties
// follow the sort's direction; the other keys are sorted, and their ties keep
// ascending rowid order.
std::string order_by(CardSortKey key, bool descending) {
  std::string_view direction = descending ? "DESC" : "ASC";
  std::string_view tie_direction = key == CardSortKey::DueDate ? direction : "ASC";
  return fmt::format("{} {}, c.rowid {}", sort_column(key), direction, tie_direction);
}

// Collects conditions and their values; placeholders are numbered by the
// value's position in the parameter list.
class QueryBuilder {
 public:
  std::string next_placeholder() const { return fmt::format("?{}", params_.size() + 1); }

  // "<prefix>?n<suffix>" for one value.
  void add(std::string_view prefix, SearchValue value, std::string_view suffix = "") {
    conditions_.push_back(fmt::format("{}{}{}", prefix, next_placeholder(), suffix));
    params_.push_back(std::move(value));
  }

  // "<prefix>(?, ?, ...)" with one placeholder per value. The list's
  // placeholders are bare: SQLite numbers a bare "?" one past the highest
  // number before it, which is the value's position here since conditions
  // are written in the order of their values, and it looks up the name of
  // every numbered one among all names so far, which makes a list of
  // thousands of ids cost seconds to prepare.
  void add_in_list(std::string_view prefix, const std::vector<std::string>& values, std::string_view suffix) {
    std::string placeholders;
    placeholders.reserve(values.size() * 3);
    for (const auto& value : values) {
      if (!placeholders.empty()) placeholders += ", ";
      placeholders += '?';
      params_.push_back(value);
    }
    conditions_.push_back(fmt::format("{}{}{}", prefix, placeholders, suffix));
  }

  void add_literal(std::string condition) { conditions_.push_back(std::move(condition)); }

  // Takes a value for the next condition, which must name it by the
  // returned placeholder (as often as it needs) before any other value.
  std::string bind(SearchValue value) {
    std::string placeholder = next_placeholder();
    params_.push_back(std::move(value));
    return placeholder;
  }

  bool empty() const { return conditions_.empty(); }

  SearchQuery finish(std::string from) && {
    std::string where;
    for (const auto& condition : conditions_)
      where += fmt::format("{}{}", where.empty() ? " WHERE " : " AND ", condition);
    return SearchQuery{std::move(from), std::move(where), std::move(params_)};
  }

 private:
  std::vector<std::string> conditions_;
  std::vector<SearchValue> params_;
};

int64_t as_int(bool value) { return value ? 1 : 0; }

void add_field_conditions(const CardSearchFilter& f, QueryBuilder& q) {
  if (f.deck_id) q.add("c.deck_id = ", *f.deck_id);
  if (f.card_state) q.add("c.card_state = ", *f.card_state);
  if (f.card_type) q.add("c.card_type = ", *f.card_type);
  if (f.flag) q.add("c.flag = ", int64_t{*f.flag});
  // Written out, not bound: the planner can use the partial index of
  // flagged cards (idx_cards_flagged) only for this very condition.
  if (f.flagged_only) q.add_literal("c.flag > 0");
  if (f.bookmarked) q.add("c.bookmarked = ", as_int(*f.bookmarked));
  // Few cards are suspended: told so, the planner filters on the suspended
  // column of a deck index (idx_cards_dashboard) and reads only the matching
  // card rows, where otherwise it reads every card row of the table.
  if (f.suspended) q.add("unlikely(c.suspended = ", as_int(*f.suspended), ")");
  if (f.buried) q.add("c.buried = ", as_int(*f.buried));
  if (f.is_leech) q.add("c.is_leech = ", as_int(*f.is_leech));
  if (f.interval_min) q.add("c.interval >= ", *f.interval_min);
  if (f.interval_max) q.add("c.interval <= ", *f.interval_max);
  if (f.due_before) q.add("c.due_date <= ", *f.due_before);
  if (f.due_after) q.add("c.due_date >= ", *f.due_after);
  if (f.created_before) q.add("c.created_at <= ", *f.created_before);
  if (f.created_after) q.add("c.created_at >= ", *f.created_after);
}

// Cards of the named decks and their sub-decks. The deck names are read
// from the small decks table; the cards through their deck index.
void add_deck_names(const std::vector<std::string>& names, QueryBuilder& q) {
  std::string any;
  for (const auto& name : names) {
    const std::string p = q.bind(packages::to_lower_unicode(name));
    if (!any.empty()) any += " OR ";
    any += fmt::format("unicode_lower(d.name) = {0} OR substr(unicode_lower(d.name), 1, length({0}) + 2) = {0} || '::'",
                       p);
  }
  q.add_literal(fmt::format("c.deck_id IN (SELECT d.id FROM decks d WHERE {})", any));
}

// `expression` as made by full_text_expression; empty matches nothing.
void add_text_condition(std::string expression, QueryBuilder& q) {
  if (expression.empty()) {
    q.add_literal("1=0");
    return;
  }
  q.add("c.rowid IN (SELECT rowid FROM cards_fts WHERE cards_fts MATCH ", std::move(expression), ")");
}

// The owner check, tested card by card against the user's deck ids (a list
// built once per statement). The unary plus keeps the planner from driving
// the statement from the deck index: that reads every card of the user's
// decks and sorts them all, where the order's own index (due date, flagged
// cards) reads one page; criteria that have an index of their own (a deck,
// a list of ids, the full-text matches) still drive it.
constexpr std::string_view kOwnDecks = "+c.deck_id IN (SELECT id FROM decks WHERE user_id = ";

// Free text as the only criterion besides the owner: the full-text matches
// are exactly the rows to read, so the statement walks them and reads each
// card by rowid instead of first collecting them into a temporary set.
// CROSS JOIN keeps the full-text table as the outer loop.
SearchQuery text_only_query(std::string expression, const std::optional<std::string>& user_id) {
  SearchQuery query{
      "cards_fts f CROSS JOIN cards c ON c.rowid = f.rowid", " WHERE f.cards_fts MATCH ?1", {std::move(expression)}};
  if (user_id) {
    query.where += fmt::format(" AND {}?2)", kOwnDecks);
    query.params.emplace_back(*user_id);
  }
  return query;
}

}  // namespace

SearchQuery build_search_query(const CardSearchFilter& received, std::string_view local_today) {
  CardSearchFilter filter = lift_search_operators(received, local_today);
  std::string from = "cards c";
  QueryBuilder q;
  if (!filter.tag_ids.empty() || !filter.tag_names.empty()) from += " INNER JOIN notes n ON c.note_id = n.id";
  if (!filter.tag_ids.empty()) {
    q.add_in_list("EXISTS (SELECT 1 FROM note_tags nt WHERE nt.note_id = n.id AND nt.tag_id IN (", filter.tag_ids,
                  "))");
  }
  if (!filter.tag_names.empty()) {
    std::vector<std::string> lowered;
    for (const auto& name : filter.tag_names) lowered.push_back(packages::to_lower_unicode(name));
    q.add_in_list(
        "EXISTS (SELECT 1 FROM note_tags nt JOIN tags t ON t.id = nt.tag_id"
        " WHERE nt.note_id = n.id AND unicode_lower(t.name) IN (",
        lowered, "))");
  }
  if (!filter.deck_names.empty()) add_deck_names(filter.deck_names, q);
  add_field_conditions(filter, q);
  if (filter.card_ids) {
    if (filter.card_ids->empty())
      q.add_literal("1=0");
    else
      q.add_in_list("c.id IN (", *filter.card_ids, ")");
  }
  if (filter.query) {
    std::string expression = full_text_expression(*filter.query);
    if (!expression.empty() && q.empty()) return text_only_query(std::move(expression), filter.user_id);
    add_text_condition(std::move(expression), q);
  }
  if (filter.user_id) q.add(kOwnDecks, *filter.user_id, ")");
  return std::move(q).finish(std::move(from));
}

std::string search_sql(const CardSearchFilter& filter, const SearchQuery& query) {
  size_t n = query.params.size();
  return fmt::format("SELECT {} FROM {}{} ORDER BY {} LIMIT ?{} OFFSET ?{}", card_columns_with_alias("c"), query.from,
                     query.where, order_by(filter.sort_by, filter.sort_desc), n + 1, n + 2);
}

Result<std::vector<Card>> CardSearchService::search(const CardSearchFilter& filter,
                                                    std::string_view local_today) const {
  SearchQuery query = build_search_query(filter, local_today);
  size_t n = query.params.size();
  auto st = conn_.prepare(search_sql(filter, query));
  if (!st) return fail(st.error());
  for (size_t i = 0; i < n; ++i) {
    int index = static_cast<int>(i + 1);
    std::visit([&](const auto& value) { st->bind(index, value); }, query.params[i]);
  }
  st->bind(static_cast<int>(n + 1), filter.limit).bind(static_cast<int>(n + 2), filter.offset);
  return read_cards(*st, expected_card_count(filter.limit));
}

}  // namespace travik::store
