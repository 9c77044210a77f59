/*
 * Turns a BrowserFilters value into a core search request and applies the changes that users and
 * hand-offs make to it. The functions hold no state of their own: a caller changes the filters,
 * asks needs_index_lookup whether card ids must be fetched first, and then passes the outcome to
 * search_request as the restriction. Handed-over card ids outrank that restriction, so both
 * functions test for them.
 */
#include "browser_filters.h"

#include <algorithm>

namespace travik::features::browser {

namespace {

constexpr const char* kFormula = "formula";

// search_request sends a state outside these four names as an empty string, so unknown text never
// reaches the core as a state.
bool is_state_name(const std::string& state) {
  return state == "new" || state == "learning" || state == "review" || state == "relearning";
}

}  // namespace

const std::vector<std::string>& sort_keys() {
  static const std::vector<std::string> keys = {"due_date", "ease_factor", "interval", "lapses", "created_at"};
  return keys;
}

bool is_sort_key(const std::string& raw) { return std::ranges::find(sort_keys(), raw) != sort_keys().end(); }

bool apply_sort(BrowserFilters& filters, const std::string& raw_key) {
  if (!is_sort_key(raw_key)) return false;
  // Starting from "due_date" ascending, choosing "due_date" gives descending and choosing it again
  // gives ascending. Choosing "lapses" while descending starts at ascending.
  if (filters.sort_by == raw_key) {
    filters.sort_desc = !filters.sort_desc;
  } else {
    filters.sort_by = raw_key;
    filters.sort_desc = false;
  }
  return true;
}

int active_filter_count(const BrowserFilters& filters) {
  // The "leech" special plus three selected tags gives 1 + 0 + 0 + 3 = 4.
  return int(filters.special_filter.has_value()) + int(filters.topic_filter.has_value()) +
         int(filters.question_type_filter.has_value()) + int(filters.selected_tag_ids.size());
}

// Search text, state, deck and sort stay as they are.
void clear_popover_filters(BrowserFilters& filters) {
  filters.special_filter.reset();
  filters.topic_filter.reset();
  filters.question_type_filter.reset();
  filters.selected_tag_ids.clear();
  filters.card_id_filter.reset();
}

void toggle_tag(BrowserFilters& filters, const std::string& tag_id) {
  // erase returns how many elements it removed, so 0 means the tag was not selected and has to be
  // added.
  if (!filters.selected_tag_ids.erase(tag_id)) filters.selected_tag_ids.insert(tag_id);
  filters.card_id_filter.reset();
}

bool needs_index_lookup(const BrowserFilters& filters) {
  // search_request would discard the lookup's ids in favour of the handed-over ones, so the lookup
  // can be skipped.
  if (filters.card_id_filter) return false;
  return filters.topic_filter || filters.question_type_filter || filters.special_filter == kFormula;
}

facade::FfiSearchFilter search_request(const BrowserFilters& filters,
                                       const std::optional<std::vector<std::string>>& restriction) {
  facade::FfiSearchFilter request;
  request.query = filters.search_query;
  request.deck_id = filters.selected_deck_id;
  request.card_state = is_state_name(filters.selected_state) ? filters.selected_state : std::string();
  request.tag_names.assign(filters.selected_tag_ids.begin(), filters.selected_tag_ids.end());
  request.flag = -1;
  // At most one of these four flags is true, because special_filter holds a single value.
  // "formula" sets none of them; it takes effect through the card ids of the index lookup.
  request.flagged_only = filters.special_filter == "flagged";
  request.bookmarked_only = filters.special_filter == "bookmarked";
  request.suspended_only = filters.special_filter == "suspended";
  request.leech_only = filters.special_filter == "leech";
  // The test is whether a list is present, not whether it has entries: an empty handed-over list
  // still replaces the restriction.
  request.card_ids = filters.card_id_filter ? filters.card_id_filter : restriction;
  request.sort_by = filters.sort_by;
  request.sort_desc = filters.sort_desc;
  request.limit = kResultLimit + 1;
  request.offset = 0;
  return request;
}

bool apply_handoff(BrowserFilters& filters, const app::BrowseHandoff& handoff) {
  using Kind = app::BrowseHandoff::Kind;
  // These resets drop the index filters that the hand-off does not set itself, so topic, question
  // type and "formula" cannot combine with leftovers from an earlier one. A Topic hand-off clears
  // "formula" and the question type, but leaves a special such as "flagged" in place.
  if (handoff.kind != Kind::Formula && filters.special_filter == kFormula) filters.special_filter.reset();
  if (handoff.kind != Kind::Topic) filters.topic_filter.reset();
  if (handoff.kind != Kind::QuestionType) filters.question_type_filter.reset();
  filters.card_id_filter.reset();
  switch (handoff.kind) {
    case Kind::Topic: filters.topic_filter = handoff.value; break;
    case Kind::QuestionType: filters.question_type_filter = handoff.value; break;
    case Kind::CardId: filters.card_id_filter = std::vector<std::string>{handoff.value}; break;
    case Kind::CardIds: filters.card_id_filter = handoff.ids; break;
    case Kind::Deck: filters.selected_deck_id = handoff.value; break;
    // The resets above have already taken effect here; false tells the caller to delay the search,
    // not that nothing changed.
    case Kind::Query: filters.search_query = handoff.value; return false;
    case Kind::Formula: filters.special_filter = kFormula; break;
  }
  return true;
}

}  // namespace travik::features::browser
